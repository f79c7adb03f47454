// Other processes of the machine, opened by their id to wait for their end.
#pragma once

#include "platform/base/access_rights.h"
#include "platform/base/types.h"

// A handle to process `processId` that waits (wait.h) end on once the process has ended; close
// it with CloseHandle. Only SYNCHRONIZE access is offered here. Null, with the last error:
// ERROR_ACCESS_DENIED when any other right is asked for; ERROR_INVALID_PARAMETER for id 0 and for
// an id that names no process (on this system ids above 2^31 - 1 name none).
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
