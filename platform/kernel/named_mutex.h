// Mutexes, unnamed or named, owned by one thread at a time and re-entrant for their owner.
//
// A named mutex is shared with other processes of this user through a 0600 lock file in the
// runtime folder (runtime_folder.h), locked with open-file-description locks: they belong to
// one open of the file, so every holder contends, whatever process it is in, and a process that
// dies frees them. A mutex whose owner ended (a thread here, or another process) without
// releasing it passes to the next waiter with WAIT_ABANDONED.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/handles.h"

// `security` is accepted and ignored. A new mutex is owned by the calling thread when
// `initialOwner` is set. When the name is already in use, in this process or another, the
// handle names that mutex, `initialOwner` is ignored and the last error is
// ERROR_ALREADY_EXISTS; a name held by an object of another type in this process gives null with
// ERROR_INVALID_HANDLE. Null with ERROR_ACCESS_DENIED when the runtime folder is refused.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);

// Gives up one level of ownership; FALSE with ERROR_NOT_OWNER when the calling thread does not
// own the mutex, with ERROR_INVALID_HANDLE when the handle is not a mutex.
BOOL ReleaseMutex(HANDLE mutex);
