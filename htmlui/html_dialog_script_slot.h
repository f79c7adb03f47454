// The page context of an HTML dialog's current page. Each page load gets a fresh context, so
// that plug-ins and host calls still holding the previous page's context are cut off (their
// answers fail with RPC_E_DISCONNECTED and their break event is signalled) and never reach the
// new page.
#pragma once

#include "engines/browser/browser_component.h"
#include "htmlui/script_dll_ctx.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

class HtmlDialogScriptSlot {
public:
    HtmlDialogScriptSlot() = default;
    ~HtmlDialogScriptSlot() { Detach(); }
    HtmlDialogScriptSlot(const HtmlDialogScriptSlot&) = delete;
    HtmlDialogScriptSlot& operator=(const HtmlDialogScriptSlot&) = delete;

    // The window is ready: its browser is kept for the contexts to come and a fresh context is
    // installed for the first page.
    void Attach(ICefBrowser* browser);
    // A new page starts loading: a fresh context takes the place of the previous page's.
    void StartPage();
    // Installs `context` (none leaves the slot empty), giving it the slot's browser; the previous
    // context loses its browser.
    void SetScriptContext(CZorvicScriptDllCtx* context);
    // The window goes: the context loses its browser and the slot lets go of both.
    void Detach();

    // The current page's context with a reference; none before Attach and after Detach.
    ComPtr<CZorvicScriptDllCtx> Current();

private:
    // Taken by the window thread, which changes the slot, and by the page-call bridge, which reads
    // the current context for a host or plug-in call from the browser's threads.
    CCritSec m_lock;
    ComPtr<CZorvicScriptDllCtx> m_context;  // under the lock
    ComPtr<ICefBrowser> m_browser;          // under the lock
};
