// State shared by the clock's real and manual sides. Internal to platform/clock.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/types.h"

namespace haldor::clock_detail {

struct ClockState {
    std::atomic<bool> manual{false};
    std::atomic<ULONGLONG> manualNowMs{0};

    std::mutex mutex;  // guards everything below
    // The timed waits in progress: each one's wake descriptor and deadline (tick ms). A thread
    // with nested waits appears once per wait.
    struct Waiter {
        int fd;
        ULONGLONG deadlineMs;
    };
    std::vector<Waiter> waiters;
    // Under the manual clock the wall time is wallBaseMs (UTC, ms since 1970) at tick
    // wallBaseTickMs and runs with the tick.
    LONGLONG wallBaseMs = 0;
    ULONGLONG wallBaseTickMs = 0;
};

// Never destroyed, so detached threads may still read the clock while the process exits.
ClockState& State();

ULONGLONG RealMonotonicMs();
// UTC milliseconds since 1970 on the real clock.
LONGLONG RealWallMs();
// UTC milliseconds since 1970 on the current clock.
LONGLONG CurrentWallMs();

// Signals every registered wake descriptor, so that timed waits look at the clock again.
void WakeTimedWaits();

// Moves the manual clock forward and wakes the timed waits. Ignored under the real clock.
void AdvanceManualClock(ULONGLONG milliseconds);

}  // namespace haldor::clock_detail
