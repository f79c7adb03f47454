// A unit of work that another thread hands to a window's thread: the window's UI-event handler
// (htmlui/ui_event_handler.h) queues it, the window procedure runs it, stores what Run answered
// and signals the completion event. Subclasses override Run only.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/kernel/handles.h"

class CUIEvent : public ComObject<IUnknown> {
public:
    CUIEvent();
    ~CUIEvent() override;

    // Waits up to `milliseconds` for the event to have run, dispatching the calling thread's
    // messages meanwhile (so the owner's own thread runs it inside the wait): WAIT_OBJECT_0 once
    // it ran, WAIT_OBJECT_0 + 1 when `extra` was signalled first, WAIT_TIMEOUT after the time,
    // the failure of the system wait otherwise. Takes the completion signal.
    DWORD Wait(HANDLE extra, DWORD milliseconds);
    // The work itself, on the window's thread. E_NOTIMPL here.
    virtual HRESULT Run();

    // What the subclass's Run switches on; 0 at creation.
    INT Code = 0;
    // Auto reset, not signalled: set once the event ran, so exactly one waiter takes it. Null
    // when the process has no descriptor left for it: every factory then fails with
    // E_OUTOFMEMORY, and a handler refuses such an event, so an outside flood that uses up the
    // descriptors fails its own events instead of ending the program.
    HANDLE CompletionEvent;
    // E_FAIL until the event ran; then what Run answered.
    HRESULT Result = E_FAIL;
};
