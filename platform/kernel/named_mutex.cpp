#include "platform/kernel/named_mutex.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/mutex_lock_file.h"
#include "platform/kernel/mutex_ownership.h"
#include "platform/kernel/named_objects.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::kernel {
namespace {

// A release in another process has no descriptor to announce it; waiters ask again this often.
constexpr int kOtherProcessRetryMs = 20;

// Never reused, unlike kernel thread ids, so a mutex cannot pass to a new thread that happens
// to get a dead owner's id.
std::uint64_t ThisThreadIdentity() {
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t identity = next.fetch_add(1);
    return identity;
}

class MutexObject;

// The mutexes the calling thread owns; abandoned when the thread ends without releasing them.
class OwnedMutexes {
public:
    ~OwnedMutexes();
    std::vector<std::shared_ptr<MutexObject>> list;
};

OwnedMutexes& ThisThreadOwned() {
    thread_local OwnedMutexes owned;
    return owned;
}

class MutexObject : public WaitableObject, public std::enable_shared_from_this<MutexObject> {
public:
    // An unnamed mutex has no lock file.
    MutexObject(UniqueFd freeFd, std::optional<MutexLockFile> lockFile)
        : freeFd_(std::move(freeFd)), lockFile_(std::move(lockFile)) {}

    // Readable while no thread of this process owns the mutex.
    int PollFd() const override { return freeFd_.get(); }
    int RetryIntervalMs() const override { return lockFile_ ? kOtherProcessRetryMs : -1; }

    AcquireResult TryAcquire() override {
        std::uint64_t me = ThisThreadIdentity();
        if (owner_ == me) {
            ++recursion_;
            lastAcquireAbandoned_ = false;
            return AcquireResult::kAcquired;
        }
        if (owner_ != 0) {
            return AcquireResult::kNotSignalled;
        }
        bool abandonedElsewhere = false;
        if (lockFile_ && !lockFile_->TryOwn(&abandonedElsewhere)) {
            // Owned in another process: stop announcing it as free here, and let waiters fall
            // back on the retry interval.
            SetFree(false);
            return AcquireResult::kNotSignalled;
        }
        owner_ = me;
        recursion_ = 1;
        SetFree(false);
        lastAcquireAbandoned_ = abandoned_ || abandonedElsewhere;
        abandoned_ = false;
        ThisThreadOwned().list.push_back(shared_from_this());
        return lastAcquireAbandoned_ ? AcquireResult::kAcquiredAbandoned : AcquireResult::kAcquired;
    }

    void Restore() override {
        if (recursion_ > 1) {
            --recursion_;
            return;
        }
        GiveUp(lastAcquireAbandoned_);
        ForgetOwnership();
    }

    // False when the calling thread does not own the mutex.
    bool Release() {
        if (owner_ != ThisThreadIdentity()) {
            return false;
        }
        if (--recursion_ == 0) {
            GiveUp(false);
            ForgetOwnership();
        }
        return true;
    }

    void Abandon() { GiveUp(true); }

private:
    void GiveUp(bool abandoned) {
        owner_ = 0;
        recursion_ = 0;
        abandoned_ = abandoned;
        if (lockFile_) {
            lockFile_->Disown(abandoned);
        }
        SetFree(true);
    }

    void ForgetOwnership() {
        auto& list = ThisThreadOwned().list;
        auto it = std::find_if(list.begin(), list.end(),
                               [this](const auto& owned) { return owned.get() == this; });
        if (it != list.end()) {
            list.erase(it);
        }
    }

    void SetFree(bool free) {
        std::uint64_t value = 1;
        if (free) {
            [[maybe_unused]] ssize_t n = write(freeFd_.get(), &value, sizeof value);
        } else {
            [[maybe_unused]] ssize_t n = read(freeFd_.get(), &value, sizeof value);
        }
    }

    UniqueFd freeFd_;
    std::optional<MutexLockFile> lockFile_;
    // The fields below change only under the signal lock.
    std::uint64_t owner_ = 0;
    DWORD recursion_ = 0;
    bool abandoned_ = false;
    bool lastAcquireAbandoned_ = false;
};

void AbandonAll(std::vector<std::shared_ptr<MutexObject>> owned) {
    if (owned.empty()) {
        return;
    }
    auto lock = LockSignals();
    for (auto& mutex : owned) {
        mutex->Abandon();
    }
}

OwnedMutexes::~OwnedMutexes() {
    AbandonAll(std::move(list));
}

std::shared_ptr<KernelObject> MakeMutex(std::u16string_view name, bool initialOwner,
                                        bool* existedElsewhere) {
    UniqueFd freeFd(eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!freeFd.valid()) {
        SetLastError(Win32ErrorFromErrno(errno));
        return nullptr;
    }
    std::optional<MutexLockFile> lockFile;
    if (!name.empty()) {
        lockFile = MutexLockFile::Open(name, existedElsewhere);
        if (!lockFile) {
            return nullptr;
        }
    }
    auto mutex = std::make_shared<MutexObject>(std::move(freeFd), std::move(lockFile));
    if (initialOwner && !*existedElsewhere) {
        auto lock = LockSignals();
        mutex->TryAcquire();
    }
    return mutex;
}

bool IsMutex(const KernelObject& object) {
    return dynamic_cast<const MutexObject*>(&object) != nullptr;
}

}  // namespace

void AbandonMutexesOwnedByThisThread() {
    AbandonAll(std::exchange(ThisThreadOwned().list, {}));
}

}  // namespace haldor::kernel

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name) {
    std::u16string_view text = haldor::kernel::NameView(name);
    return haldor::kernel::CreateOrOpenNamedObject(
        name,
        [&](bool* existedElsewhere) {
            return haldor::kernel::MakeMutex(text, initialOwner != FALSE, existedElsewhere);
        },
        &haldor::kernel::IsMutex);
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = haldor::kernel::FindHandleAs<haldor::kernel::MutexObject>(mutex);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto lock = haldor::kernel::LockSignals();
    if (!object->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
