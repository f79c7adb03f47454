// The process-wide handle table and the kernel objects it names.
//
// A handle is a number that names one reference to an object; numbers are never reused, so a
// stale handle fails cleanly instead of reaching a newer object. Objects are reference counted:
// one reference per handle and one per wait in progress, so closing a handle while another
// thread waits on the object is safe.
//
// Other platform facilities (pipes, processes, registry keys, ...) put their own objects in this
// table, so that every handle number is unique and each call checks the type it is given: a
// wait on something that is not waitable fails instead of crashing.
#pragma once

#include <memory>
#include <mutex>

#include "platform/base/types.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);

constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;

// Closes one handle; FALSE with ERROR_INVALID_HANDLE when it names nothing. Closing a pseudo
// handle (GetCurrentProcess, GetCurrentThread) does nothing and succeeds.
BOOL CloseHandle(HANDLE handle);

// Gives a second handle to the same object. Only this process exists here: both process
// arguments must be GetCurrentProcess(). The access mask is not kept, so every duplicate has the
// same access. DUPLICATE_CLOSE_SOURCE closes the source handle as well.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE sourceHandle, HANDLE targetProcess,
                     HANDLE* targetHandle, DWORD desiredAccess, BOOL inheritHandle, DWORD options);

// Pseudo handles of the calling process and thread; they are not in the table.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

namespace haldor::kernel {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

enum class AcquireResult {
    kNotSignalled,
    kAcquired,
    kAcquiredAbandoned,  // a mutex whose owner ended without releasing it
};

// An object a wait can end on. Waits poll PollFd() for POLLIN and then ask the object itself,
// because a descriptor only says that the object may be signalled: another waiter may have
// taken the signal first.
class WaitableObject : public KernelObject {
public:
    // Readable (POLLIN) whenever the object may be signalled.
    virtual int PollFd() const = 0;
    // Real milliseconds after which a wait asks the object again although its descriptor stayed
    // quiet, for state another process changes without a descriptor to tell; -1 for never.
    virtual int RetryIntervalMs() const { return -1; }
    // Called with the signal lock held (LockSignals). Non-blocking: takes the signal when the
    // object is signalled (an auto-reset event resets, a mutex becomes owned by the calling
    // thread; objects that stay signalled take nothing).
    virtual AcquireResult TryAcquire() = 0;
    // Called with the signal lock held, right after a TryAcquire that succeeded: gives back
    // what it took, when a wait for all objects cannot take the others.
    virtual void Restore() {}
};

// A waitable object that is signalled while its descriptor is readable, and stays so: a thread
// that has ended, a process, a socket with data.
class DescriptorObject : public WaitableObject {
public:
    // Takes ownership of `fd`.
    explicit DescriptorObject(int fd);
    ~DescriptorObject() override;
    int PollFd() const override { return fd_; }
    AcquireResult TryAcquire() override;

private:
    int fd_;
};

// Every change of a signal state that waits take (SetEvent, ResetEvent, ReleaseMutex) and every
// TryAcquire/Restore happen under this one lock, so that a wait for all objects checks and takes
// them in one step.
std::unique_lock<std::mutex> LockSignals();

// Adds a handle for `object`; null only when memory runs out (last error set).
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object a handle names, or null.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

}  // namespace haldor::kernel
