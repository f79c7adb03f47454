#include "control/automation/haldor_proxy.h"

#include <new>

#include "app/haldor_dialog_templates.h"
#include "app/legacy_skin_settings.h"
#include "app/main_dialog.h"
#include "app/option_word.h"
#include "control/automation/proxy_property_bag.h"
#include "control/automation/script_context_proxies.h"
#include "control/properties/property_call.h"
#include "dialogs/container_dlg.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/com/module_lock.h"
#include "platform/kernel/critical_section.h"
#include "platform/picture/gdiplus.h"
#include "platform/ui/window_position.h"

namespace {

// The option word of every dialog an automation object builds: screen-capture mip-maps on,
// every other start-up switch off.
constexpr DWORD kAutomationOptionWord = 0x8;
// The registry key "-" asks for a dialog that never touches the registry.
constexpr const WCHAR* kNoRegistryKey = u"-";

// What all automation objects of the process share, under one lock.
struct ProcessWideState {
    CCritSec lock;
    LONG instanceCount = 0;
    ComPtr<CHaldorProxyPropertyBag> propertyBag;
};

ProcessWideState& Shared() {
    static ProcessWideState state;
    return state;
}

}  // namespace

CHaldorProxy::CHaldorProxy(IUnknown* outer) : ComObject(outer) {
    LockModule();
}

CHaldorProxy::~CHaldorProxy() {
    if (m_attached) {
        DetachFromDialog();
    }
    DeleteOwnedDialog(true);
    if (m_container != nullptr) {
        m_container->DestroyWindow();
        delete m_container;
        m_container = nullptr;
    }
    if (m_counted) {
        ProcessWideState& shared = Shared();
        CAutoLock lock(&shared.lock);
        if (--shared.instanceCount == 0) {
            shared.propertyBag = nullptr;
        }
    }
    if (m_gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
    }
    UnlockModule();
}

HRESULT CHaldorProxy::FinalConstruct() {
    const Gdiplus::GdiplusStartupInput input;
    (void)Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    ProcessWideState& shared = Shared();
    CAutoLock lock(&shared.lock);
    if (shared.instanceCount == 0) {
        CHaldorProxyPropertyBag* bag = nullptr;
        const HRESULT hr = CreateProxyPropertyBag(&bag);
        if (FAILED(hr)) {
            return hr;
        }
        shared.propertyBag = bag;
        bag->Release();  // the slot holds the reference its maker handed out
    }
    m_counted = true;
    ++shared.instanceCount;
    return S_OK;
}

ComPtr<CHaldorProxyPropertyBag> CHaldorProxy::SharedPropertyBag() {
    ProcessWideState& shared = Shared();
    CAutoLock lock(&shared.lock);
    return shared.propertyBag;
}

CHaldorDlg* CHaldorProxy::ConstructDialog(const WCHAR* registryPath, DWORD optionWord,
                                          const WCHAR* customChannel, HRESULT* result,
                                          IZorvicScriptDllPropertyBag* scriptPropertyBag) {
    return new CHaldorDlg(nullptr, registryPath, optionWord, customChannel, result,
                          scriptPropertyBag);
}

HRESULT CHaldorProxy::EnsureDialog() {
    if (m_dialog != nullptr) {
        return S_OK;
    }
    if (m_detached) {
        return E_UNEXPECTED;
    }
    if (m_container != nullptr) {
        m_container->DestroyWindow();
        delete m_container;
        m_container = nullptr;
    }
    m_container = new CContainerDlg;
    if (!m_container->CreateEmpty()) {
        return E_FAIL;
    }

    DWORD optionWord = kAutomationOptionWord;
    const WCHAR* registryPath = nullptr;
    if (m_registryKey == kNoRegistryKey) {
        optionWord |= kOptionNoRegistry;
    } else if (!m_registryKey.IsEmpty()) {
        registryPath = m_registryKey.GetString();
    }
    const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag();
    HRESULT result = S_OK;
    CHaldorDlg* dialog = ConstructDialog(
        registryPath, optionWord, m_channelName.IsEmpty() ? nullptr : m_channelName.GetString(),
        &result, bag.Get());
    if (FAILED(result)) {
        delete dialog;
        return result;
    }
    m_dialog = dialog;
    if (const HRESULT completed = CompleteHostedDialog(); FAILED(completed)) {
        DeleteOwnedDialog(false);
        return completed;
    }
    // A dialog whose window could not be made is no use to anyone: it goes, and the next
    // request builds afresh instead of driving a half-made dialog for good.
    if (!m_dialog->Create(kMainDialogTemplate, m_container)) {
        DeleteOwnedDialog(false);
        return E_FAIL;
    }
    m_dialog->ShowWindow(SW_HIDE);
    return S_OK;
}

HRESULT CHaldorProxy::CompleteHostedDialog() {
    m_dialog->m_automationProxy = this;
    m_dialog->m_appEventQueue.RegisterAutomationObject(this);
    m_dialog->m_hostedMode = 1;
    (void)LoadLegacySkinSettings(m_dialog->m_skinColours, m_uiColors.GetString());
    m_dialog->m_audioProxyInput = m_captureAudioProxy;
    m_dialog->m_audioProxyRender = m_renderAudioProxy;

    std::vector<PendingProperty> pending;
    pending.swap(m_pendingProperties);
    for (const PendingProperty& property : pending) {
        (void)m_dialog->SetProperty(property.name.GetString(),
                                    property.value ? property.value->GetString() : nullptr,
                                    kTrustFull);
    }

    ComPtr<IZorvicHostContext> hostContext;
    if (m_hostContext) {
        const HRESULT hr = CreateHostContextProxy(m_hostContext.Get(), hostContext.GetAddressOf());
        if (FAILED(hr)) {
            return hr;
        }
    }
    m_dialog->SetHostContext(hostContext.Get());
    return S_OK;
}

void CHaldorProxy::DeleteOwnedDialog(bool stopOutputs) noexcept {
    if (m_dialog == nullptr || m_attached) {
        return;
    }
    m_dialog->m_appEventQueue.RegisterAutomationObject(nullptr);
    if (stopOutputs) {
        (void)m_dialog->StopStream(nullptr);
    }
    // The dialog's own teardown saves its scenes when it was initialised: saving here too
    // would write the same record twice.
    m_dialog->DestroyWindow();
    delete m_dialog;
    m_dialog = nullptr;
}

void CHaldorProxy::AttachToDialog(CHaldorDlg& dialog) {
    if (m_dialog != nullptr || m_detached) {
        return;  // an object drives at most one dialog in its life
    }
    m_dialog = &dialog;
    m_attached = true;
    dialog.m_appEventQueue.RegisterAutomationObject(this);
}

void CHaldorProxy::DetachFromDialog() {
    if (m_attached) {
        m_dialog->m_appEventQueue.RegisterAutomationObject(nullptr);
        m_attached = false;
    }
    m_dialog = nullptr;
    m_detached = true;
}

HRESULT CreateHaldorProxy(IUnknown* outer, REFIID riid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    auto* object = new (std::nothrow) CHaldorProxy(outer);
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    object->NonDelegatingAddRef();
    HRESULT hr = object->FinalConstruct();
    if (SUCCEEDED(hr)) {
        hr = object->NonDelegatingQueryInterface(riid, out);
    }
    object->NonDelegatingRelease();
    return hr;
}
