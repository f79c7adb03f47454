// The script context of an HTML page: what the host knows of one page that may listen to its
// events or wait for an answer. Event registries (items/event_handlers.h) hold contexts as their
// sinks; plug-ins and host calls answer the page through them (htmlui/script_dll_ctx_frame.h,
// htmlui/script_dll_ctx_callback.h). A context is bound to one page load: when the page goes, its
// browser is taken away and late answers reach nothing.
#pragma once

#include "engines/browser/browser_component.h"
#include "htmlui/script_dll_context.h"
#include "platform/base/hresult.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

struct IZorvicHostContext;
class CZorvicScriptDllCtx;

// Tells whether another context is this very page context, without trusting its pointer value: a
// context handed through an automation proxy comes back as another object.
struct IZorvicScriptDllCtxInternal : IUnknown {
    static constexpr InterfaceId<IZorvicScriptDllCtxInternal> iid{
        {0x53805718, 0x31E1, 0x4125, {0xBD, 0x9D, 0xE6, 0xA1, 0x82, 0x93, 0x07, 0x49}}};

    // S_OK when `object` is the context this interface belongs to, else E_FAIL.
    virtual HRESULT IsSame(const CZorvicScriptDllCtx* object) = 0;
};

class CZorvicScriptDllCtx : public ComObject<IZorvicScriptDllContext, IZorvicScriptDllCtxInternal> {
public:
    CZorvicScriptDllCtx();
    ~CZorvicScriptDllCtx() override;
    CZorvicScriptDllCtx(const CZorvicScriptDllCtx&) = delete;
    CZorvicScriptDllCtx& operator=(const CZorvicScriptDllCtx&) = delete;

    // The page's browser: set when the page's dialog is ready, none once the page goes. The
    // break event is signalled exactly while no browser is held.
    void SetBrowser(ICefBrowser* browser);
    // The browser with a new reference, or none when the page has gone.
    ComPtr<ICefBrowser> GetBrowser();
    // S_OK while the page has a browser; RPC_E_DISCONNECTED once it has none, which tells a
    // holder to drop this context.
    HRESULT QueryConnection();

    // Calls the page function "OnDll<function>" with the texts in `frame` (the main frame when
    // null). RPC_E_DISCONNECTED once the page has gone; else as BuildScriptCall and the browser
    // answer.
    HRESULT CallInFrame(const WCHAR* function, const WCHAR* const* texts, UINT count,
                        const WCHAR* frame);
    // Runs `script` in `frame` (the main frame when null or empty). RPC_E_DISCONNECTED once the
    // page has gone. The browser runs the script outside the lock, so the page may go meanwhile.
    HRESULT RunScriptInFrame(const WCHAR* script, const WCHAR* frame);

    // CallInFrame in the main frame.
    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override;
    // `*value` (when given) becomes the break event, which stays the context's; S_OK while the
    // page has a browser, else RPC_E_DISCONNECTED.
    HRESULT IsValid(UINT_PTR* value) override;
    // S_OK only for this same page context; E_FAIL for any other, E_POINTER for none.
    HRESULT IsSameContext(IUnknown* other) override;
    HRESULT IsSame(const CZorvicScriptDllCtx* object) override;

    // The shell page answered call `callId` of `hostContext` (through "_resultHostCallback" or
    // "_errorHostCallback"): the call is taken out, with the older calls it overtook, and its
    // callback gets `resultName` and the `count` values, outside the host context's lock; its
    // answer is the result. E_INVALIDARG when the call is not pending or has no callback, or for
    // a host context that is not the program's own; E_POINTER without a host context.
    static HRESULT CompleteCall(IZorvicHostContext* hostContext, INT callId,
                                const WCHAR* resultName, const WCHAR* const* values, UINT count);

private:
    // Guards the browser and the break event's state: they are set and cleared on the UI thread
    // and read from any thread a plug-in answers on.
    CCritSec m_lock;
    ComPtr<ICefBrowser> m_browser;
    HANDLE m_breakEvent;  // manual reset, created signalled; owned
};
