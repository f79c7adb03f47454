#include "htmlui/html_dialog_script_slot.h"

#include <utility>

void HtmlDialogScriptSlot::Attach(ICefBrowser* browser) {
    {
        CAutoLock hold(&m_lock);
        m_browser = browser;
    }
    StartPage();
}

void HtmlDialogScriptSlot::StartPage() {
    const ComPtr<CZorvicScriptDllCtx> context(new CZorvicScriptDllCtx);
    SetScriptContext(context.Get());
}

void HtmlDialogScriptSlot::SetScriptContext(CZorvicScriptDllCtx* context) {
    ComPtr<CZorvicScriptDllCtx> previous;
    {
        CAutoLock hold(&m_lock);
        previous = std::exchange(m_context, ComPtr<CZorvicScriptDllCtx>(context));
        if (previous) {
            previous->SetBrowser(nullptr);
        }
        if (m_context) {
            m_context->SetBrowser(m_browser.Get());
        }
    }
    // The previous context may be the last reference: it goes outside the lock.
}

void HtmlDialogScriptSlot::Detach() {
    ComPtr<CZorvicScriptDllCtx> previous;
    ComPtr<ICefBrowser> browser;
    {
        CAutoLock hold(&m_lock);
        previous = std::move(m_context);
        browser = std::move(m_browser);
        if (previous) {
            previous->SetBrowser(nullptr);
        }
    }
    // Both go outside the lock: a browser's last release may call back.
}

ComPtr<CZorvicScriptDllCtx> HtmlDialogScriptSlot::Current() {
    CAutoLock hold(&m_lock);
    return m_context;
}
