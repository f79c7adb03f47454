#include "platform/kernel/processes.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <new>

#include "platform/base/hresult.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/handles.h"

HANDLE OpenProcess(DWORD desiredAccess, BOOL /*inheritHandle*/, DWORD processId) {
    if ((desiredAccess & ~SYNCHRONIZE) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (processId == 0 || processId > static_cast<DWORD>(INT_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u);
    if (fd < 0) {
        const int error = errno;
        SetLastError(error == ESRCH || error == EINVAL
                         ? ERROR_INVALID_PARAMETER
                         : haldor::kernel::Win32ErrorFromErrno(error));
        return nullptr;
    }
    // A process descriptor becomes readable when the process ends and stays so, also after the
    // process has been reaped: just what a wait on a process means.
    std::shared_ptr<haldor::kernel::DescriptorObject> process;
    try {
        process = std::make_shared<haldor::kernel::DescriptorObject>(static_cast<int>(fd));
    } catch (const std::bad_alloc&) {
        close(static_cast<int>(fd));
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return haldor::kernel::AddHandle(std::move(process));
}
