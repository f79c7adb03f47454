#include "htmlui/script_dll_ctx.h"

#include <utility>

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
