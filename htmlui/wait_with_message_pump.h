// Waiting on the window thread for another thread's work: the thread keeps dispatching its
// window messages meanwhile, so the work may itself need the window thread and a wait cannot
// dead-lock on it.
#pragma once

#include "platform/base/types.h"

// Waits up to `milliseconds` (INFINITE: no limit) for `handle`, dispatching the calling thread's
// messages while it waits. WAIT_OBJECT_0 once the handle is signalled, WAIT_TIMEOUT after the
// time, the failure of the system wait otherwise. A quit message ends the wait with WAIT_TIMEOUT
// and is posted again with its exit code, so the thread's own loop still ends on it.
DWORD WaitWithMessagePump(HANDLE handle, DWORD milliseconds);
