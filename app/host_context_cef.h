// The host context over the shell page: calls to the page's "Host" functions run as scripts in
// the shell dialog's browser, and their answers come back through the callbacks.
//
// Each call takes the next id and waits in the pending list, in call order, until the page
// answers it (CZorvicScriptDllCtx::CompleteCall). An answer drops every older call still pending:
// the page answers in call order, so an older call still waiting was overtaken and will not be
// answered. Calls the page never answers stay until a later answer or the end of the context.
#pragma once

#include <deque>

#include "app/host_context.h"
#include "control/events/app_event_queue.h"
#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

class CZorvicHostContextCef : public ComObject<IZorvicHostContext, IZorvicHostContextCompletion>,
                              private ShellPageHost {
public:
    CZorvicHostContextCef();
    // Releases the pending calls' callbacks and the target.
    ~CZorvicHostContextCef() override;

    // The browser whose page the calls run in; none stops calls (E_UNEXPECTED).
    void SetTarget(ICefBrowser* target);

    // E_POINTER without a name (or without arguments when `count` is not 0); E_UNEXPECTED
    // without a target; E_INVALIDARG for a name that is not a script identifier (ASCII letters,
    // digits, '_' and '$', not starting with a digit), since the name becomes part of the script
    // text, or for an argument too long to escape. Otherwise the call is pending and the answer
    // is the script run's: a run that failed leaves the call pending.
    HRESULT Call(const WCHAR* function, const WCHAR* const* arguments, UINT count,
                 IZorvicScriptDllContext* callback) override;
    HRESULT TakePendingCall(INT callId, IZorvicScriptDllContext** callback) override;
    ShellPageHost* ShellPage() override { return this; }

private:
    // The shell page as the notification queue reaches it: ready while there is a target, whose
    // frame runs the script (the empty name is the main frame).
    bool IsPageReady(const CString& frame) override;
    HRESULT RunScript(const CString& frame, const CString& script) override;

    struct PendingCall {
        INT id;
        ComPtr<IZorvicScriptDllContext> callback;
    };

    // Guards the target, the pending list and the script run, so that a call's entry is in the
    // list before its page can answer. Re-entrant: a page may answer on the calling thread.
    CCritSec m_lock;
    ComPtr<ICefBrowser> m_target;  // under the lock
    volatile LONG m_callCounter = 0;
    std::deque<PendingCall> m_pendingCalls;  // under the lock, oldest first
};

// A host context whose calls run in `target`'s main frame (none: calls answer E_UNEXPECTED until
// a target is set). E_POINTER without `context`.
HRESULT CreateHostContext(ICefBrowser* target, IZorvicHostContext** context);
