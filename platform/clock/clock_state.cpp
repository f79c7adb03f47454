#include "platform/clock/clock_state.h"

#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace haldor::clock_detail {

ClockState& State() {
    static ClockState* const state = new ClockState;
    return *state;
}

ULONGLONG RealMonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000u +
           static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

LONGLONG RealWallMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<LONGLONG>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LONGLONG CurrentWallMs() {
    ClockState& state = State();
    if (!state.manual.load(std::memory_order_acquire)) {
        return RealWallMs();
    }
    std::lock_guard lock(state.mutex);
    ULONGLONG now = state.manualNowMs.load(std::memory_order_acquire);
    return state.wallBaseMs + static_cast<LONGLONG>(now - state.wallBaseTickMs);
}

void WakeTimedWaits() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    const std::uint64_t one = 1;
    for (const ClockState::Waiter& waiter : state.waiters) {
        // A full counter already means "wake up", so a failed write loses nothing.
        [[maybe_unused]] ssize_t written = write(waiter.fd, &one, sizeof one);
    }
}

void AdvanceManualClock(ULONGLONG milliseconds) {
    ClockState& state = State();
    if (!state.manual.load(std::memory_order_acquire)) {
        return;
    }
    state.manualNowMs.fetch_add(milliseconds, std::memory_order_acq_rel);
    WakeTimedWaits();
}

}  // namespace haldor::clock_detail
