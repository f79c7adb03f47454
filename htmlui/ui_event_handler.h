// The queue of UI events of one window: any thread posts, the window's own thread pops and runs
// them when the handler's message arrives (wParam and lParam 0; one message may find several
// events or none). A plain part of the window class, without virtual operations.
//
// Locks: the queue lock guards the queue, the posting lock the posting count and the idle event;
// the two are never held together, and neither while an event runs or a message is posted.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>

#include "htmlui/ui_event.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/critical_section.h"

class CUIEventHandler {
public:
    // `message`: what is posted to the owner's window once it is bound (BindWindow).
    explicit CUIEventHandler(UINT message);
    // Closes: new posts answer E_ABORT; waits until no caller is inside a post; the events still
    // queued are released without running (their Result stays E_FAIL).
    ~CUIEventHandler();
    CUIEventHandler(const CUIEventHandler&) = delete;
    CUIEventHandler& operator=(const CUIEventHandler&) = delete;

    // At most this many events wait at once: producers on other threads (peers of the program
    // among them) cannot make it hold any number, each with a descriptor.
    static constexpr std::size_t kMaxQueuedEvents = 1024;

    // Queues `event` with a reference of the queue's own and posts the message. E_POINTER for no
    // event, E_OUTOFMEMORY for one without a completion event, E_ABORT once closing (nothing
    // queued), HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA) while kMaxQueuedEvents wait (nothing
    // queued), E_FAIL when the message could not be posted (no window, or the system refused):
    // the event is then taken out of the queue again, so a failure always means it never runs.
    // When the owner took it meanwhile, it runs: S_OK.
    HRESULT PostUIEvent(CUIEvent* event);
    // Queues `event` and waits until it ran, dispatching the calling thread's messages (so the
    // owner's own thread runs it inside the wait); posts again every kSendRepostMs, for a drain
    // that stopped early or a lost message. S_OK once it ran (the caller reads its Result);
    // E_POINTER for no event; E_ABORT when the handler closes (before or during the wait);
    // when the wait fails, E_FAIL with the event taken out of the queue unrun, or E_PENDING when
    // the owner is running it; after kSendTimeLimitMs of an owner
    // that does not run it, HRESULT_FROM_WIN32(ERROR_TIMEOUT) with the event taken out of the
    // queue unrun, or E_PENDING when the owner is running it at that moment (its completion
    // event still tells when it ends); as PostUIEvent for an event without a completion event or
    // a full queue. The sender counts as posting for the whole wait.
    HRESULT SendUIEvent(CUIEvent* event);
    static constexpr DWORD kSendRepostMs = 100;
    // Long enough for any event the owner runs promptly, so only a stalled owner meets it.
    static constexpr DWORD kSendTimeLimitMs = 30000;
    // From now on every post answers E_ABORT; waits until no caller is inside a post. The
    // destructor closes first.
    void Close();
    // Runs `change` under the queue lock while `event` waits in the queue (the owner has not
    // taken it); whether it did. A producer that decides again before its last decision was
    // taken changes that event instead of queueing another. Any thread; `change` must be brief
    // and take no lock.
    bool ChangeQueued(CUIEvent* event, const std::function<void()>& change);
    // The oldest queued event, its reference handed over; none when the queue is empty. The
    // owner's window thread only.
    ComPtr<CUIEvent> PopUIEvent();
    // The owner's window thread, on the handler's message: pops and runs every queued event, also
    // those queued while it runs; each gets what its Run answered as Result and then its
    // completion event. No lock is held while an event runs.
    void RunQueuedEvents();
    // The same, but before each pop it stops when `stopDraining` is raised, and lowers it after
    // the run: events left queued run on the next message, which it posts.
    void RunQueuedEvents(std::atomic<bool>& stopDraining);

    UINT Message() const { return m_message; }
    // The owner's window thread: posts go to `window` from now on, none after UnbindWindow.
    // The owner binds its window once it exists and unbinds it once it has gone (posts to a
    // window that has gone fail meanwhile). Posting threads read this copy, never the window
    // object's own handle, which only the window's thread may touch.
    void BindWindow(HWND window) { m_ownerWindow.store(window); }
    void UnbindWindow() { m_ownerWindow.store(nullptr); }
    // The bound window, for any thread; none while unbound.
    HWND BoundWindow() const { return m_ownerWindow.load(); }
    // How many events wait now, for any thread.
    std::size_t QueuedEventCount();
    // Whether the handler refuses new events.
    bool IsClosing() const;
    // Whether no caller is inside a post at this moment.
    bool IsIdle() const;

private:
    // Counts the caller as posting unless the handler is closing (false); one step under the
    // posting lock, so no post starts once the destructor has begun to wait.
    bool EnterPost();
    void LeavePost();
    // Queues `event` unless the queue is full (ERROR_NOT_ENOUGH_QUOTA) and posts the message;
    // E_FAIL when the message could not be posted.
    HRESULT QueueAndPost(CUIEvent* event);
    bool HasQueuedEvents();
    // Takes `event` out of the queue; false when it is not queued (the owner has taken it).
    bool Withdraw(CUIEvent* event);
    // The rest of a counted send: waits, re-posting, until the event ran or the send ends.
    HRESULT WaitForSentEvent(CUIEvent* event);

    std::atomic<HWND> m_ownerWindow{nullptr};
    CCritSec m_queueLock;
    std::deque<ComPtr<CUIEvent>> m_queue;  // under the queue lock
    const UINT m_message;
    CCritSec m_postingLock;
    HANDLE m_closingEvent;    // manual reset, not signalled until the destructor
    HANDLE m_idleEvent;       // manual reset, signalled while nobody posts; under the posting lock
    LONG m_postingCount = 0;  // under the posting lock
};
