#include "platform/kernel/processes.h"

#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/base/hresult.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process_table.h"

namespace {

using haldor::kernel::ProcessFacts;

constexpr DWORD kQueryRights = PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION;

// An opened process: waitable through its descriptor (readable once the process has ended, and
// so after it has been reaped), and queried by its id.
class ProcessObject : public haldor::kernel::DescriptorObject {
public:
    ProcessObject(int fd, DWORD id, bool queryAllowed, std::optional<ProcessFacts> fakeFacts)
        : DescriptorObject(fd),
          m_id(id),
          m_queryAllowed(queryAllowed),
          m_fakeFacts(std::move(fakeFacts)) {}

    bool QueryAllowed() const { return m_queryAllowed; }
    // A fake process answers the facts it was opened with; a real one is read now.
    ProcessFacts Facts() const {
        return m_fakeFacts ? *m_fakeFacts : haldor::kernel::ReadSystemProcess(m_id);
    }

private:
    DWORD m_id;
    bool m_queryAllowed;
    std::optional<ProcessFacts> m_fakeFacts;
};

// The descriptor a fake process is waited on through: readable at once when it has ended.
int FakeProcessDescriptor(bool alive) {
    return eventfd(alive ? 0u : 1u, EFD_CLOEXEC);
}

int RealProcessDescriptor(DWORD processId) {
    const long fd = syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u);
    if (fd < 0) {
        const int error = errno;
        SetLastError(error == ESRCH || error == EINVAL
                         ? ERROR_INVALID_PARAMETER
                         : haldor::kernel::Win32ErrorFromErrno(error));
        return -1;
    }
    return static_cast<int>(fd);
}

// The process a query handle names; null with ERROR_INVALID_HANDLE for any other handle.
std::shared_ptr<ProcessObject> QueryableProcess(HANDLE handle) {
    auto process = haldor::kernel::FindHandleAs<ProcessObject>(handle);
    if (!process || !process->QueryAllowed()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return process;
}

}  // namespace

HANDLE OpenProcess(DWORD desiredAccess, BOOL /*inheritHandle*/, DWORD processId) {
    if ((desiredAccess & ~(SYNCHRONIZE | kQueryRights)) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (processId == 0 || processId > static_cast<DWORD>(INT_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::optional<ProcessFacts> fakeFacts;
    int fd = -1;
    if (haldor::kernel::FakeProcessesActive()) {
        fakeFacts = haldor::kernel::FindFakeProcess(processId);
        if (!fakeFacts) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if ((desiredAccess & PROCESS_QUERY_INFORMATION) != 0 && fakeFacts->limitedQueryOnly) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        fd = FakeProcessDescriptor(fakeFacts->alive);
        if (fd < 0) {
            SetLastError(haldor::kernel::Win32ErrorFromErrno(errno));
            return nullptr;
        }
    } else {
        fd = RealProcessDescriptor(processId);
        if (fd < 0) {
            return nullptr;
        }
    }
    std::shared_ptr<ProcessObject> process;
    try {
        process = std::make_shared<ProcessObject>(
            fd, processId, (desiredAccess & kQueryRights) != 0, std::move(fakeFacts));
    } catch (const std::bad_alloc&) {
        close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return haldor::kernel::AddHandle(std::move(process));
}

BOOL K32EnumProcesses(DWORD* processIds, DWORD bytes, DWORD* bytesReturned) {
    if (processIds == nullptr || bytesReturned == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<DWORD> ids = haldor::kernel::ListProcessIds();
    const std::size_t count = std::min<std::size_t>(ids.size(), bytes / sizeof(DWORD));
    std::copy_n(ids.begin(), count, processIds);
    *bytesReturned = static_cast<DWORD>(count * sizeof(DWORD));
    return TRUE;
}

DWORD K32GetProcessImageFileNameW(HANDLE process, LPWSTR imageFileName, DWORD size) {
    const auto opened = QueryableProcess(process);
    if (!opened) {
        return 0;
    }
    const std::optional<std::u16string> path = opened->Facts().imagePath;
    if (!path) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (imageFileName == nullptr || path->size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(path->begin(), path->end(), imageFileName);
    imageFileName[path->size()] = 0;
    return static_cast<DWORD>(path->size());
}

BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime,
                     FILETIME* kernelTime, FILETIME* userTime) {
    const auto opened = QueryableProcess(process);
    if (!opened) {
        return FALSE;
    }
    const std::optional<FILETIME> created = opened->Facts().creationTime;
    if (!created) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    for (FILETIME* unknown : {exitTime, kernelTime, userTime}) {
        if (unknown != nullptr) {
            *unknown = FILETIME{};
        }
    }
    if (creationTime != nullptr) {
        *creationTime = *created;
    }
    return TRUE;
}

BOOL IsImmersiveProcessHandle(HANDLE process) {
    const auto opened = QueryableProcess(process);
    return opened && opened->Facts().immersive ? TRUE : FALSE;
}
