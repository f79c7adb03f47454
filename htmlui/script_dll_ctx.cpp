#include "htmlui/script_dll_ctx.h"

#include <new>
#include <utility>

#include "app/host_context.h"
#include "htmlui/browser_script.h"
#include "htmlui/script_call_text.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

CZorvicScriptDllCtx::CZorvicScriptDllCtx()
    : m_breakEvent(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
    // A plug-in waits on the break event: a context without one must not exist.
    if (m_breakEvent == nullptr) {
        throw std::bad_alloc();
    }
}

CZorvicScriptDllCtx::~CZorvicScriptDllCtx() {
    SetBrowser(nullptr);
    CloseHandle(m_breakEvent);
}

void CZorvicScriptDllCtx::SetBrowser(ICefBrowser* browser) {
    ComPtr<ICefBrowser> old;
    {
        CAutoLock hold(&m_lock);
        old = std::exchange(m_browser, ComPtr<ICefBrowser>(browser));
        if (m_breakEvent != nullptr) {
            if (m_browser) {
                ResetEvent(m_breakEvent);
            } else {
                SetEvent(m_breakEvent);
            }
        }
    }
    // The old browser is released outside the lock: its last release may call back.
}

ComPtr<ICefBrowser> CZorvicScriptDllCtx::GetBrowser() {
    CAutoLock hold(&m_lock);
    return m_browser;
}

HRESULT CZorvicScriptDllCtx::QueryConnection() {
    CAutoLock hold(&m_lock);
    return m_browser ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT CZorvicScriptDllCtx::CallInFrame(const WCHAR* function, const WCHAR* const* texts,
                                         UINT count, const WCHAR* frame) {
    const ComPtr<ICefBrowser> browser = GetBrowser();
    if (!browser) {
        return RPC_E_DISCONNECTED;
    }
    CString script;
    if (HRESULT hr =
            BuildScriptCall(script, CString(u"OnDll") + function, std::nullopt, texts, count);
        FAILED(hr)) {
        return hr;
    }
    return RunScriptInBrowser(browser.Get(), script, frame);
}

HRESULT CZorvicScriptDllCtx::RunScriptInFrame(const WCHAR* script, const WCHAR* frame) {
    const ComPtr<ICefBrowser> browser = GetBrowser();
    if (!browser) {
        return RPC_E_DISCONNECTED;
    }
    return RunScriptInBrowser(browser.Get(), script, frame);
}

HRESULT CZorvicScriptDllCtx::Callback(const WCHAR* function, const WCHAR* const* texts,
                                      UINT count) {
    return CallInFrame(function, texts, count, nullptr);
}

HRESULT CZorvicScriptDllCtx::IsValid(UINT_PTR* value) {
    if (value != nullptr) {
        *value = reinterpret_cast<UINT_PTR>(m_breakEvent);
    }
    return QueryConnection();
}

HRESULT CZorvicScriptDllCtx::IsSameContext(IUnknown* other) {
    if (other == nullptr) {
        return E_POINTER;
    }
    ComPtr<IZorvicScriptDllCtxInternal> internal;
    if (FAILED(other->QueryInterface(uuidof<IZorvicScriptDllCtxInternal>(),
                                     reinterpret_cast<void**>(internal.GetAddressOf())))) {
        return E_FAIL;
    }
    return internal->IsSame(this);
}

HRESULT CZorvicScriptDllCtx::IsSame(const CZorvicScriptDllCtx* object) {
    return object == this ? S_OK : E_FAIL;
}

HRESULT CZorvicScriptDllCtx::CompleteCall(IZorvicHostContext* hostContext, INT callId,
                                          const WCHAR* resultName, const WCHAR* const* values,
                                          UINT count) {
    if (hostContext == nullptr) {
        return E_POINTER;
    }
    ComPtr<IZorvicHostContextCompletion> completion;
    if (FAILED(hostContext->QueryInterface(uuidof<IZorvicHostContextCompletion>(),
                                           reinterpret_cast<void**>(completion.GetAddressOf())))) {
        return E_INVALIDARG;
    }
    ComPtr<IZorvicScriptDllContext> callback;
    if (HRESULT hr = completion->TakePendingCall(callId, callback.GetAddressOf()); FAILED(hr)) {
        return hr;
    }
    if (!callback) {
        return E_INVALIDARG;
    }
    return callback->Callback(resultName, values, count);
}
