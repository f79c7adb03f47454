#include "platform/kernel/handles.h"

#include <poll.h>
#include <unistd.h>

#include <new>
#include <shared_mutex>
#include <unordered_map>

#include "platform/base/hresult.h"

namespace haldor::kernel {
namespace {

// Pseudo handles, as the platform numbers them; -1 is also INVALID_HANDLE_VALUE.
const HANDLE kCurrentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Handle numbers are multiples of 4, as on the platform, starting well above small integers
// that show up by mistake where a handle is expected.
constexpr std::uint64_t kFirstHandle = 0x1000;
constexpr std::uint64_t kHandleStep = 4;

class HandleTable {
public:
    HANDLE Add(std::shared_ptr<KernelObject> object) {
        std::unique_lock lock(mutex_);
        std::uint64_t number = next_;
        entries_.emplace(number, std::move(object));
        next_ += kHandleStep;
        return reinterpret_cast<HANDLE>(number);
    }

    std::shared_ptr<KernelObject> Find(HANDLE handle) const {
        std::shared_lock lock(mutex_);
        auto it = entries_.find(reinterpret_cast<std::uint64_t>(handle));
        return it == entries_.end() ? nullptr : it->second;
    }

    // The removed reference is handed back so that the object, when this was its last
    // reference, is destroyed outside the table lock.
    std::shared_ptr<KernelObject> Remove(HANDLE handle) {
        std::unique_lock lock(mutex_);
        auto it = entries_.find(reinterpret_cast<std::uint64_t>(handle));
        if (it == entries_.end()) {
            return nullptr;
        }
        std::shared_ptr<KernelObject> object = std::move(it->second);
        entries_.erase(it);
        return object;
    }

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::uint64_t, std::shared_ptr<KernelObject>> entries_;
    std::uint64_t next_ = kFirstHandle;
};

// Never destroyed: detached threads may still close handles while the process exits.
HandleTable& ProcessHandleTable() {
    static HandleTable* const table = new HandleTable;
    return *table;
}

std::mutex& SignalMutex() {
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

}  // namespace

DescriptorObject::DescriptorObject(int fd) : fd_(fd) {}

DescriptorObject::~DescriptorObject() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

AcquireResult DescriptorObject::TryAcquire() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0 ? AcquireResult::kAcquired
                                                            : AcquireResult::kNotSignalled;
}

std::unique_lock<std::mutex> LockSignals() {
    return std::unique_lock(SignalMutex());
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    try {
        return ProcessHandleTable().Add(std::move(object));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
    return ProcessHandleTable().Find(handle);
}

}  // namespace haldor::kernel

using haldor::kernel::ProcessHandleTable;

HANDLE GetCurrentProcess() {
    return haldor::kernel::kCurrentProcessPseudoHandle;
}

HANDLE GetCurrentThread() {
    return haldor::kernel::kCurrentThreadPseudoHandle;
}

BOOL CloseHandle(HANDLE handle) {
    // Pseudo handles need no closing; closing them does nothing.
    if (handle == GetCurrentProcess() || handle == GetCurrentThread()) {
        return TRUE;
    }
    if (ProcessHandleTable().Remove(handle) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE sourceHandle, HANDLE targetProcess,
                     HANDLE* targetHandle, DWORD desiredAccess, BOOL inheritHandle, DWORD options) {
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (targetHandle == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<haldor::kernel::KernelObject> object = ProcessHandleTable().Find(sourceHandle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HANDLE duplicate = haldor::kernel::AddHandle(std::move(object));
    if (duplicate == nullptr) {
        return FALSE;
    }
    if ((options & DUPLICATE_CLOSE_SOURCE) != 0) {
        ProcessHandleTable().Remove(sourceHandle);
    }
    *targetHandle = duplicate;
    return TRUE;
}
