// The dialog as start-up and the automation server make it: the steps after the members exist.
// Nothing here starts a thread or makes an engine object; the initialisation does that once the
// window exists.
#include <memory>

#include "app/main_dialog.h"
#include "app/script_dll_property_bag.h"
#include "platform/module/executable_folder.h"
#include "platform/ui/clipboard.h"
#include "records/effect_lists.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

namespace {

constexpr UINT kInitialViewCount = 2;

}  // namespace

CHaldorDlg::CHaldorDlg(HWND parent, const WCHAR* registryPath, DWORD optionWord,
                       const WCHAR* customChannel, HRESULT* result,
                       IZorvicScriptDllPropertyBag* scriptPropertyBag)
    : CHaldorDlg(optionWord, registryPath) {
    m_parentWindow = parent;
    const HRESULT hr =
        RunConstructionSteps(registryPath, CString(customChannel), scriptPropertyBag);
    if (FAILED(hr) && result != nullptr) {
        *result = hr;
    }
}

HRESULT CHaldorDlg::RunConstructionSteps(const WCHAR* registryPath, const CString& customChannel,
                                         IZorvicScriptDllPropertyBag* scriptPropertyBag) {
    // The key is opened even when nothing is read from it, so that the option word alone
    // decides whether values are used.
    if ((m_optionWord & kOptionNoRegistry) != 0) {
        OpenRegistryStore(registryPath);
    }
    if (const HRESULT hr = CreateInitialViews(); FAILED(hr)) {
        return hr;
    }
    m_views[0]->m_enabled = 1;
    m_itemClipboardFormat = RegisterClipboardFormatW(u"ZorvicVideoItem");
    LoadDialogIcon();
    SyncFeatureFlags();
    MaskCaptureMethodsBySystem();

    if (const HRESULT hr = m_instanceMutex.Claim(customChannel); FAILED(hr)) {
        return hr;
    }
    m_virtualCameraChannelName = haldor::app::VirtualCameraChannelName(
        customChannel, m_instanceMutex.Number(), m_virtualCameraRegistrationPending);
    m_audioProxyName = haldor::app::MakeAudioProxyName();

    if ((m_optionWord & kOptionNoRegistry) == 0) {
        // A missing key or value keeps the default; nothing here is an error.
        m_settings.Load(m_registryStore);
    }
    ClampLoadedSizesAndFrameTimes();
    LoadEffectListFiles();

    const CString executableFolder(GetExecutableFolder());
    {
        CAutoLock lock(&m_scriptLock);
        m_pluginFolder = executableFolder;
    }
    CreateScriptMembers(scriptPropertyBag);
    LookUpCompositionAndSeedNoise();
    AddKeyboardRawInputRequest();
    return S_OK;
}

HRESULT CHaldorDlg::CreateInitialViews() {
    m_views.resize(kInitialViewCount);
    for (UINT number = 0; number < kInitialViewCount; ++number) {
        if (const HRESULT hr = CreateHaldorView(m_views[number]); FAILED(hr)) {
            return hr;
        }
        m_views[number]->Bind(this, static_cast<INT>(number));
    }
    return S_OK;
}

void CHaldorDlg::MaskCaptureMethodsBySystem() {
    const DWORD major = m_windows10OrLater ? 10 : 6;
    const DWORD minor = m_windows10OrLater ? 0 : (m_windows8OrLater ? 2 : 1);
    DWORD& methods = m_settings.m_screenCapture.m_captureMethods;
    methods = CSettingsScrCap::CaptureMethodsForSystem(methods, major, minor);
}

void CHaldorDlg::ClampLoadedSizesAndFrameTimes() {
    // A stored value below the smallest size or shortest frame time the render engine is given (a
    // damaged or hand-edited registry) is raised to it.
    m_settings.ApplyMinimums();
    CAutoLock lock(&m_frameTimingLock);
    m_renderFrameTime = m_settings.m_frameTime;
}

void CHaldorDlg::LoadEffectListFiles() {
    struct ListAndText {
        CJXEffectTransitionList& list;
        CString& text;
    };
    const ListAndText lists[] = {
        {m_transitionsList, m_settings.m_transitionsText},
        {m_edgeEffectsList, m_settings.m_edgeEffectsText},
        {m_effectsList, m_settings.m_effectsText},
    };
    for (const ListAndText& each : lists) {
        const EffectListDocument document =
            ReadEffectListDocument(each.list, EffectListFilePath(each.list.element_name), true);
        if (!document.loaded) {
            continue;
        }
        each.text = document.text;
        if (&each.list == &m_transitionsList && document.exchanged) {
            SetTransitionForAllViews(CString(m_settings.m_currentTransition));
        }
    }
}
