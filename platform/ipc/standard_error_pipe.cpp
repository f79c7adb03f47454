#include "platform/ipc/standard_error_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/hresult.h"
#include "platform/ipc/io_engine.h"
#include "platform/ipc/pipe_end.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/handles.h"

namespace haldor::ipc {

DWORD RedirectStandardErrorToPipe(HANDLE pipe, kernel::UniqueFd* saved) {
    const auto end = kernel::FindHandleAs<PipeEnd>(pipe);
    if (end == nullptr || end->IsServer()) {
        return ERROR_INVALID_HANDLE;
    }
    auto lock = IoEngine::Get().Lock();
    if (!end->IsConnected()) {
        return ERROR_INVALID_HANDLE;
    }
    kernel::UniqueFd previous(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
    if (!previous.valid()) {
        return kernel::Win32ErrorFromErrno(errno);
    }
    // Pipe ends do not block, for overlapped I/O; standard error must, as a console does: a
    // writer (or a child) that finds the pipe full waits for the reader instead of losing its
    // line. The descriptor shares the end's open file, so the end blocks from now on too.
    const int flags = fcntl(end->socket(), F_GETFL);
    if (flags < 0 || fcntl(end->socket(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
        return kernel::Win32ErrorFromErrno(errno);
    }
    // dup2 leaves descriptor 2 without close-on-exec: children inherit the capture.
    if (dup2(end->socket(), STDERR_FILENO) < 0) {
        return kernel::Win32ErrorFromErrno(errno);
    }
    *saved = std::move(previous);
    return ERROR_SUCCESS;
}

void RestoreStandardError(kernel::UniqueFd* saved) {
    if (!saved->valid()) {
        return;
    }
    dup2(saved->get(), STDERR_FILENO);
    saved->Reset();
}

}  // namespace haldor::ipc
