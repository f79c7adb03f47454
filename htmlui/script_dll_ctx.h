// The script context of an HTML page: what the host knows of one page that may listen to its
// events. Event registries (items/event_handlers.h) hold contexts as their sinks and reach the
// page's browser through them.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

struct IZorvicHostContext;

class CZorvicScriptDllCtx : public ComObject<IUnknown> {
public:
    CZorvicScriptDllCtx() = default;

    // The page's browser: set when the page's dialog is ready, none once it closes.
    void SetBrowser(ICefBrowser* browser);
    // The browser with a new reference, or none when the page has gone.
    ComPtr<ICefBrowser> GetBrowser();
    // S_OK while the page has a browser; RPC_E_DISCONNECTED once it has none, which tells a
    // holder to drop this context.
    HRESULT QueryConnection();

    // The shell page answered call `callId` of `hostContext` (through "_resultHostCallback" or
    // "_errorHostCallback"): the call is taken out, with the older calls it overtook, and its
    // callback gets `resultName` and the `count` values, outside the host context's lock; its
    // answer is the result. E_INVALIDARG when the call is not pending or has no callback, or for
    // a host context that is not the program's own; E_POINTER without a host context.
    static HRESULT CompleteCall(IZorvicHostContext* hostContext, INT callId,
                                const WCHAR* resultName, const WCHAR* const* values, UINT count);

private:
    // Guards the browser: it is set and cleared on the UI thread and read from any thread that
    // runs scripts.
    CCritSec m_lock;
    ComPtr<ICefBrowser> m_browser;
};
