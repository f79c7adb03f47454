// Waiting on the window thread for another thread's work: the thread keeps dispatching its
// window messages meanwhile, so the work may itself need the window thread and a wait cannot
// dead-lock on it.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

// What wakes a wait that dispatches messages: every message and every input, touch and pointer
// input included.
inline constexpr DWORD kMessagePumpWakeMask = QS_ALLINPUT | QS_POINTER | QS_TOUCH;

// Waits up to `milliseconds` (INFINITE: no limit) for `handle`, dispatching the calling thread's
// messages while it waits. WAIT_OBJECT_0 once the handle is signalled, WAIT_TIMEOUT after the
// time, the failure of the system wait otherwise.
DWORD WaitWithMessagePump(HANDLE handle, DWORD milliseconds);

// The same for `count` handles: the index of the first signalled one, WAIT_TIMEOUT after the
// time, the failure otherwise. With `waitAll`, WAIT_OBJECT_0 once all are signalled, seen as the
// system's message-aware wait sees it: when a message arrives (or waits) while they all are.
//
// A quit message met during the wait is taken out of the queue, not dispatched, and posted again
// with its exit code when the wait returns, so that the thread's own loop still ends on it. A
// time of 0 still dispatches one waiting message before it answers.
DWORD WaitWithMessagePumpMulti(DWORD count, const HANDLE* handles, BOOL waitAll,
                               DWORD milliseconds);
