#include "platform/kernel/events.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/named_objects.h"
#include "platform/kernel/shared_counter_courier.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::kernel {
namespace {

// The event is set while its eventfd counter is above 0.
class EventObject : public WaitableObject {
public:
    EventObject(UniqueFd fd, bool manualReset, bool fromOutside = false)
        : fd_(std::make_shared<const UniqueFd>(std::move(fd))),
          manualReset_(manualReset),
          fromOutside_(fromOutside) {}

    // Whether another process holds the counter too, and may change it (and how it is opened)
    // at any time: the signal lock does not cover what it does.
    bool FromOutside() const { return fromOutside_; }

    int PollFd() const override { return fd_->get(); }

    AcquireResult TryAcquire() override {
        bool taken = manualReset_ ? IsSet() : Drain();
        return taken ? AcquireResult::kAcquired : AcquireResult::kNotSignalled;
    }

    void Restore() override {
        if (!manualReset_) {
            Set();
        }
    }

    // Callers hold the signal lock, except for an event from outside, whose counter only the
    // courier changes: the open file the peer shares may block whenever the peer likes.
    void Set() {
        if (fromOutside_) {
            ChangeSharedCounter(fd_, CounterChange::kSet);
            return;
        }
        const std::uint64_t one = 1;
        // Our own counters cannot fill up: every set adds 1 and nothing sets 2^64 times.
        [[maybe_unused]] ssize_t n = write(fd_->get(), &one, sizeof one);
    }
    void Reset() {
        if (fromOutside_) {
            ChangeSharedCounter(fd_, CounterChange::kReset);
            return;
        }
        Drain();
    }

private:
    bool IsSet() const {
        pollfd p{fd_->get(), POLLIN, 0};
        return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
    }
    // True when the event was set. Reading the whole counter resets it in one step, so of two
    // auto-reset waiters that race here exactly one wins.
    bool Drain() {
        std::uint64_t count = 0;
        return read(fd_->get(), &count, sizeof count) == sizeof count;
    }

    // Shared with the courier while a change of an event from outside waits.
    std::shared_ptr<const UniqueFd> fd_;
    bool manualReset_;
    bool fromOutside_;
};

std::shared_ptr<KernelObject> MakeEvent(bool manualReset, bool initialState) {
    UniqueFd fd(eventfd(initialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd.valid()) {
        SetLastError(Win32ErrorFromErrno(errno));
        return nullptr;
    }
    return std::make_shared<EventObject>(std::move(fd), manualReset);
}

// An eventfd reads back as "anon_inode:[eventfd]"; nothing else may stand for an event, since
// writing a counter into another kind of descriptor would corrupt what it carries.
bool IsEventDescriptor(int fd) {
    if (fd < 0) {
        return false;
    }
    char target[64] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == "anon_inode:[eventfd]";
}

bool IsEvent(const KernelObject& object) {
    return dynamic_cast<const EventObject*>(&object) != nullptr;
}

template <class Change>
BOOL ChangeEvent(HANDLE handle, Change change) {
    std::shared_ptr<EventObject> event = FindHandleAs<EventObject>(handle);
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Changing a peer's counter needs no lock of ours, and must not hold the one every wait of
    // the program takes.
    if (event->FromOutside()) {
        change(*event);
        return TRUE;
    }
    auto lock = LockSignals();
    change(*event);
    return TRUE;
}

}  // namespace
}  // namespace haldor::kernel

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                    LPCWSTR name) {
    return haldor::kernel::CreateOrOpenNamedObject(
        name,
        [&](bool*) {
            return haldor::kernel::MakeEvent(manualReset != FALSE, initialState != FALSE);
        },
        &haldor::kernel::IsEvent);
}

BOOL SetEvent(HANDLE event) {
    return haldor::kernel::ChangeEvent(event, [](auto& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
    return haldor::kernel::ChangeEvent(event, [](auto& e) { e.Reset(); });
}

HANDLE CreateEventOnDescriptor(haldor::kernel::UniqueFd descriptor) {
    if (!haldor::kernel::IsEventDescriptor(descriptor.get())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return haldor::kernel::AddHandle(
        std::make_shared<haldor::kernel::EventObject>(std::move(descriptor), true, true));
}

haldor::kernel::UniqueFd DuplicateEventDescriptor(HANDLE event) {
    const std::shared_ptr<haldor::kernel::EventObject> object =
        haldor::kernel::FindHandleAs<haldor::kernel::EventObject>(event);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return haldor::kernel::UniqueFd();
    }
    haldor::kernel::UniqueFd copy(fcntl(object->PollFd(), F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) {
        SetLastError(haldor::kernel::Win32ErrorFromErrno(errno));
    }
    return copy;
}
