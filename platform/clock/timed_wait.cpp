#include "platform/clock/timed_wait.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/clock/clock_state.h"

namespace haldor {
namespace {

// Under the manual clock a wait whose wake descriptor could not be made looks at the clock
// this often instead (real milliseconds).
constexpr int kManualClockFallbackPollMs = 10;

// One wake descriptor per thread, made on its first timed wait and closed when the thread ends.
class ThreadWakeFd {
public:
    ThreadWakeFd() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~ThreadWakeFd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

int ThisThreadWakeFd() {
    thread_local ThreadWakeFd wake;
    return wake.fd();
}

}  // namespace

TimedWait::TimedWait(DWORD timeoutMs)
    : infinite_(timeoutMs == INFINITE), deadlineMs_(GetTickCount64() + timeoutMs) {
    if (infinite_ || timeoutMs == 0) {
        return;
    }
    // Registered after the deadline is taken: an Advance from now on wakes this wait, and one
    // before registration is already visible to Expired().
    wakeFd_ = ThisThreadWakeFd();
    if (wakeFd_ < 0) {
        return;
    }
    auto& state = clock_detail::State();
    std::lock_guard lock(state.mutex);
    state.waiters.push_back({wakeFd_, deadlineMs_});
}

TimedWait::~TimedWait() {
    if (wakeFd_ < 0) {
        return;
    }
    auto& state = clock_detail::State();
    std::lock_guard lock(state.mutex);
    auto it = std::find_if(state.waiters.begin(), state.waiters.end(),
                           [this](const clock_detail::ClockState::Waiter& waiter) {
                               return waiter.fd == wakeFd_ && waiter.deadlineMs == deadlineMs_;
                           });
    if (it != state.waiters.end()) {
        state.waiters.erase(it);
    }
}

bool TimedWait::Expired() const {
    return !infinite_ && GetTickCount64() >= deadlineMs_;
}

int TimedWait::PollTimeoutMs() const {
    if (infinite_) {
        return -1;
    }
    ULONGLONG now = GetTickCount64();
    if (now >= deadlineMs_) {
        return 0;
    }
    if (clock_detail::State().manual.load(std::memory_order_acquire)) {
        return wakeFd_ >= 0 ? -1 : kManualClockFallbackPollMs;
    }
    return static_cast<int>(std::min<ULONGLONG>(deadlineMs_ - now, INT_MAX));
}

void TimedWait::ConsumeWake() {
    if (wakeFd_ < 0) {
        return;
    }
    std::uint64_t count;
    [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
}

}  // namespace haldor
