// Waits that also end for the calling thread's messages.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr DWORD MWMO_WAITALL = 0x0001;
constexpr DWORD MWMO_ALERTABLE = 0x0002;
constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;

// WaitForMultipleObjects (kernel/wait.h) that also ends when the thread's queue holds a kind of
// message in `wakeMask` (QS_*), answering WAIT_OBJECT_0 + `count` then. Without
// MWMO_INPUTAVAILABLE only messages that arrived since the queue was last looked at count;
// with it, any waiting message does. MWMO_WAITALL ends when all objects are signalled while
// such a message waits, and takes the objects. Messages sent from other threads are handled
// during the wait. WAIT_TIMEOUT after `milliseconds` on the platform clock; WAIT_FAILED for
// what WaitForMultipleObjects rejects, or more than MAXIMUM_WAIT_OBJECTS - 1 handles.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                  DWORD wakeMask, DWORD flags);
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);
// Waits until a message arrives that was not there when the queue was last looked at.
BOOL WaitMessage();
