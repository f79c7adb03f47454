#include "platform/module/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "platform/base/hresult.h"
#include "platform/files/native_path.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/unique_fd.h"
#include "platform/module/tied_child_spawn.h"
#include "platform/text/convert.h"

namespace haldor::process_start {
namespace {

// The first descriptor number the child finds its events at.
constexpr int kFirstPassedDescriptor = 3;

// A child this process started: waitable through its pidfd, which turns readable when the child
// ends. Closing the last handle collects an ended child so that it leaves no zombie behind.
class ChildProcessObject : public kernel::DescriptorObject {
public:
    ChildProcessObject(int pidfd, pid_t pid) : DescriptorObject(pidfd), m_pid(pid) {}
    ~ChildProcessObject() override {
        int status = 0;
        waitpid(m_pid, &status, WNOHANG);
    }
    // Not yet collected, the child's id names no other process.
    void Kill() const { kill(m_pid, SIGKILL); }

private:
    pid_t m_pid;
};

// The events' counters as descriptors above the numbers the child gets them at, so that no
// source is overwritten by an earlier move into place.
bool DescriptorsOf(std::span<const HANDLE> events, std::vector<kernel::UniqueFd>* descriptors) {
    const int above = kFirstPassedDescriptor + static_cast<int>(events.size());
    for (HANDLE event : events) {
        kernel::UniqueFd own = DuplicateEventDescriptor(event);
        if (!own.valid()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        kernel::UniqueFd moved(fcntl(own.get(), F_DUPFD_CLOEXEC, above));
        if (!moved.valid()) {
            SetLastError(kernel::Win32ErrorFromErrno(errno));
            return false;
        }
        descriptors->push_back(std::move(moved));
    }
    return true;
}

HANDLE Start(const std::vector<CString>& arguments, std::span<const HANDLE> passedEvents) {
    if (arguments.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string program;
    const HRESULT path = files::FileSystemPath(arguments[0].GetString(), &program);
    if (FAILED(path)) {
        SetLastError(HRESULT_CODE(path));
        return nullptr;
    }
    tied_child::SpawnRequest request;
    request.arguments.push_back(program);
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        request.arguments.push_back(Utf16ToUtf8(arguments[index].GetString()));
    }
    std::vector<kernel::UniqueFd> descriptors;
    if (!DescriptorsOf(passedEvents, &descriptors)) {
        return nullptr;
    }
    for (std::size_t index = 0; index < descriptors.size(); ++index) {
        // The copy in place is not closed on exec; the sources are.
        request.descriptors.emplace_back(descriptors[index].get(),
                                         kFirstPassedDescriptor + static_cast<int>(index));
    }
    // A helper ends with the program, even when the program is killed or crashes.
    int error = 0;
    const pid_t pid = tied_child::Spawn(request, &error);
    if (pid < 0) {
        SetLastError(StartErrorOf(error));
        return nullptr;
    }
    // The child cannot be collected before this opens it: only this process waits for it.
    const long pidfd = syscall(SYS_pidfd_open, pid, 0u);
    if (pidfd < 0) {
        const int openError = errno;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        SetLastError(kernel::Win32ErrorFromErrno(openError));
        return nullptr;
    }
    std::shared_ptr<ChildProcessObject> child;
    try {
        child = std::make_shared<ChildProcessObject>(static_cast<int>(pidfd), pid);
    } catch (const std::bad_alloc&) {
        close(static_cast<int>(pidfd));
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return kernel::AddHandle(std::move(child));
}

}  // namespace

DWORD StartErrorOf(int error) {
    return error == ENOENT
               ? ERROR_FILE_NOT_FOUND
               : (error == EACCES ? ERROR_ACCESS_DENIED : kernel::Win32ErrorFromErrno(error));
}

}  // namespace haldor::process_start

HANDLE StartChildProcess(const std::vector<CString>& arguments,
                         std::span<const HANDLE> passedEvents) {
    return haldor::process_start::Start(arguments, passedEvents);
}

BOOL TerminateProcess(HANDLE process, UINT /*exitCode*/) {
    const auto child =
        haldor::kernel::FindHandleAs<haldor::process_start::ChildProcessObject>(process);
    if (!child) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    child->Kill();
    return TRUE;
}
