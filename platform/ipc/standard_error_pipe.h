// Standard error into a pipe: the client end of a named pipe becomes descriptor 2, so that what
// the process, and every child it starts afterwards, writes to standard error reaches the
// pipe's server.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {

// Makes the connected client end `pipe` descriptor 2; the handle itself stays open and owned by
// the caller. `saved` receives a copy of the previous descriptor 2 for RestoreStandardError.
// ERROR_SUCCESS; ERROR_INVALID_HANDLE for a handle that is no connected client end, or the
// error of the descriptor calls (the previous descriptor 2 then stays).
DWORD RedirectStandardErrorToPipe(HANDLE pipe, kernel::UniqueFd* saved);

// Puts `saved` back as descriptor 2 and closes the copy; nothing when it is empty. Writers on
// other threads see either the pipe or the restored descriptor, never a closed one.
void RestoreStandardError(kernel::UniqueFd* saved);

}  // namespace haldor::ipc
