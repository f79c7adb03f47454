// The way pages, plug-ins and automation clients reach the functions of the shell page whose
// names begin with "Host": a call names the function and passes texts, and its answer comes back
// later through the callback.
#pragma once

#include "platform/base/types.h"
#include "platform/com/unknown.h"

class ShellPageHost;
struct IZorvicScriptDllContext;

struct IZorvicHostContext : IUnknown {
    static constexpr InterfaceId<IZorvicHostContext> iid{
        {0x976A85E9, 0xA95D, 0x4976, {0xA6, 0x00, 0x02, 0x5C, 0x15, 0x48, 0xDE, 0x37}}};

    // `arguments` may be null when `count` is 0; `callback` (may be null) receives the answer.
    virtual HRESULT Call(const WCHAR* function, const WCHAR* const* arguments, UINT count,
                         IZorvicScriptDllContext* callback) = 0;
};

// The answering side of a host context: the shell page's handler of the answer takes the call
// out by its id and completes it (CZorvicScriptDllCtx::CompleteCall). Only the program's own host
// contexts have it.
struct IZorvicHostContextCompletion : IUnknown {
    static constexpr InterfaceId<IZorvicHostContextCompletion> iid{
        {0x3C1F7E52, 0x0B8D, 0x4E61, {0x9A, 0x47, 0x5D, 0x21, 0xC3, 0x8E, 0x70, 0x14}}};

    // Takes the pending call `callId` out together with every older pending call, which an answer
    // to a later call overtook and which are dropped unanswered. S_OK with the call's callback
    // (none when the call had none) in `*callback`; E_INVALIDARG when no such call is pending.
    virtual HRESULT TakePendingCall(INT callId, IZorvicScriptDllContext** callback) = 0;
    // The shell page itself, where the notification queue runs its page calls; valid while the
    // context lives.
    virtual ShellPageHost* ShellPage() = 0;
};
