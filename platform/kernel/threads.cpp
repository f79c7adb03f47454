#include "platform/kernel/threads.h"

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/mutex_ownership.h"
#include "platform/kernel/threads_testing.h"

namespace haldor::kernel {
namespace {

// Signalled through an eventfd written once, when the routine has returned.
class ThreadObject : public DescriptorObject {
public:
    explicit ThreadObject(int exitFd) : DescriptorObject(exitFd) {}

    void Started(DWORD id) {
        id_.store(id);
        id_.notify_all();
    }
    DWORD WaitUntilStarted() {
        id_.wait(0);
        return id_.load();
    }
    DWORD id() const { return id_.load(); }

    void Finish(DWORD exitCode) {
        std::lock_guard lock(mutex_);
        exitCode_ = exitCode;
        ended_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(PollFd(), &one, sizeof one);
    }

    DWORD exitCode() {
        std::lock_guard lock(mutex_);
        return exitCode_;
    }

    // Runs `change(id)` only while the routine has not returned: after that the id may already
    // belong to another thread.
    template <class Change>
    void WhileRunning(Change change) {
        std::lock_guard lock(mutex_);
        if (!ended_) {
            change(id_.load());
        }
    }

private:
    std::atomic<DWORD> id_{0};
    std::mutex mutex_;
    DWORD exitCode_ = STILL_ACTIVE;
    bool ended_ = false;
};

std::shared_ptr<ThreadObject> FindThread(HANDLE handle) {
    return FindHandleAs<ThreadObject>(handle);
}

std::optional<int> NiceValueFor(int priority) {
    switch (priority) {
        case THREAD_PRIORITY_IDLE:
            return 19;
        case THREAD_PRIORITY_LOWEST:
            return 10;
        case THREAD_PRIORITY_BELOW_NORMAL:
            return 5;
        case THREAD_PRIORITY_NORMAL:
            return 0;
        case THREAD_PRIORITY_ABOVE_NORMAL:
            return -5;
        case THREAD_PRIORITY_HIGHEST:
            return -10;
        case THREAD_PRIORITY_TIME_CRITICAL:
            return -20;
        default:
            return std::nullopt;
    }
}

void SetNice(DWORD threadId, int nice) {
    // Refusals (raising needs privileges) are accepted: priorities are advice here.
    [[maybe_unused]] int result = setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice);
}

// Routines started by CreateThread that have not returned yet.
std::atomic<std::size_t> g_routinesRunning{0};

}  // namespace
}  // namespace haldor::kernel

std::size_t haldor::kernel_testing::ThreadRoutinesRunning() {
    return haldor::kernel::g_routinesRunning.load();
}

using haldor::kernel::FindThread;
using haldor::kernel::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if ((flags & CREATE_SUSPENDED) != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    int exitFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (exitFd < 0) {
        SetLastError(haldor::kernel::Win32ErrorFromErrno(errno));
        return nullptr;
    }
    std::shared_ptr<ThreadObject> thread;
    try {
        thread = std::make_shared<ThreadObject>(exitFd);
    } catch (const std::bad_alloc&) {
        close(exitFd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    haldor::kernel::g_routinesRunning.fetch_add(1);
    try {
        // Detached from the start: the handle, not a join, tells when the thread has ended, and
        // closing the last handle must not end or block anything.
        std::thread([thread, start, parameter] {
            thread->Started(GetCurrentThreadId());
            DWORD exitCode = start(parameter);
            haldor::kernel::AbandonMutexesOwnedByThisThread();
            haldor::kernel::g_routinesRunning.fetch_sub(1);
            thread->Finish(exitCode);
        }).detach();
    } catch (const std::system_error&) {
        haldor::kernel::g_routinesRunning.fetch_sub(1);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    } catch (const std::bad_alloc&) {
        haldor::kernel::g_routinesRunning.fetch_sub(1);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DWORD id = thread->WaitUntilStarted();
    HANDLE handle = haldor::kernel::AddHandle(thread);
    if (handle != nullptr && threadId != nullptr) {
        *threadId = id;
    }
    return handle;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
    std::shared_ptr<ThreadObject> thread = FindThread(handle);
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = thread->exitCode();
    return TRUE;
}

DWORD GetCurrentThreadId() {
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetThreadId(HANDLE handle) {
    if (handle == GetCurrentThread()) {
        return GetCurrentThreadId();
    }
    std::shared_ptr<ThreadObject> thread = FindThread(handle);
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return thread->id();
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    std::optional<int> nice = haldor::kernel::NiceValueFor(priority);
    if (!nice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (handle == GetCurrentThread()) {
        haldor::kernel::SetNice(GetCurrentThreadId(), *nice);
        return TRUE;
    }
    std::shared_ptr<ThreadObject> thread = FindThread(handle);
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    thread->WhileRunning([&](DWORD id) { haldor::kernel::SetNice(id, *nice); });
    return TRUE;
}

BOOL TerminateThread(HANDLE handle, DWORD exitCode) {
    std::shared_ptr<ThreadObject> thread = FindThread(handle);
    if (thread == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::fprintf(stderr,
                 "haldor: TerminateThread(thread %u, exit code %u) is not supported; the thread "
                 "is left running\n",
                 thread->id(), exitCode);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
