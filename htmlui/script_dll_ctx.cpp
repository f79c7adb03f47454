#include "htmlui/script_dll_ctx.h"

#include <utility>

#include "app/host_context.h"
#include "htmlui/script_dll_context.h"

void CZorvicScriptDllCtx::SetBrowser(ICefBrowser* browser) {
    ComPtr<ICefBrowser> old;
    {
        CAutoLock hold(&m_lock);
        old = std::exchange(m_browser, ComPtr<ICefBrowser>(browser));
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
