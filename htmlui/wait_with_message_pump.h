// Waiting for an event on the window thread without freezing it: the thread's window messages
// are dispatched while the wait lasts, so pages, timers and posted work keep running.
#pragma once

#include "platform/base/types.h"

// Waits for `handle` for at most `milliseconds` on the platform clock, dispatching the calling
// thread's messages meanwhile. WAIT_OBJECT_0 once the handle is signalled; WAIT_TIMEOUT when the
// time ran out, or when a WM_QUIT arrived (it is posted again, so the loop that owns the thread
// still ends); WAIT_FAILED for a handle the wait rejects.
DWORD WaitWithMessagePump(HANDLE handle, DWORD milliseconds);
