// Stepping the manual clock through a blocking call: the call runs on its own thread, the test
// watches it wait and moves the clock past its deadline. Test code only.
//
//     haldor::testing::Watchdog watchdog;  // a call that never returns fails the test
//     ManualClock clock;
//     WaitingCall call([&] { return WaitForSingleObject(event, 100); });
//     ASSERT_TRUE(WaitForTimedWaits(1));
//     ManualClock::Advance(99);
//     EXPECT_TRUE(call.StillWaiting());
//     ManualClock::Advance(1);
//     EXPECT_EQ(call.Result(), WAIT_TIMEOUT);
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/base/types.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"

namespace haldor::testing {

// Waits in real time until exactly `count` timed waits are in progress on the manual clock.
inline bool WaitForTimedWaits(std::size_t count) {
    return WaitUntil([count] { return ManualClock::TimedWaitCount() == count; });
}

// Moves the manual clock by `stepMs` every real millisecond until `done` is true, for waits whose
// length is not what a test looks at; answers `done`'s last value (false after kRealTimeLimit).
template <class Predicate>
bool StepTheClockUntil(Predicate done, ULONGLONG stepMs) {
    return WaitUntil([&done, stepMs] {
        if (done()) {
            return true;
        }
        ManualClock::Advance(stepMs);
        return false;
    });
}

// Moves the manual clock by `stepMs` whenever a thread waits on it for a deadline still ahead
// (PendingWaitCount), until `done` is true; answers `done`'s last value (false after
// kRealTimeLimit). A wait made due by a step stops counting at once, so a thread that alone waits
// on the clock sees every step however late it reaches its wait, and a test stepping in turns of
// that thread's wait can tell when something happened from the tick count.
template <class Predicate>
bool StepTheWaitsUntil(Predicate done, ULONGLONG stepMs) {
    return WaitUntil([&done, stepMs] {
        if (done()) {
            return true;
        }
        if (ManualClock::PendingWaitCount() > 0) {
            ManualClock::Advance(stepMs);
        }
        return false;
    });
}

// Moves the manual clock `ms` on as StepTheWaitsUntil does, in steps of at most `stepMs`, then
// waits until a thread waits on it again: a thread that alone waits on the clock has then looked
// at the last step too. False after kRealTimeLimit.
inline bool StepTheWaitsBy(ULONGLONG ms, ULONGLONG stepMs) {
    const ULONGLONG end = GetTickCount64() + ms;
    return WaitUntil([end, stepMs] {
        const bool waiting = ManualClock::PendingWaitCount() > 0;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) {
            return waiting;
        }
        if (waiting) {
            ManualClock::Advance(std::min(stepMs, end - now));
        }
        return false;
    });
}

template <class R>
class WaitingCall {
public:
    template <class Call>
    explicit WaitingCall(Call call)
        : thread_([this, call = std::move(call)]() mutable {
              result_ = call();
              done_.store(true, std::memory_order_release);
          }) {}
    ~WaitingCall() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    WaitingCall(const WaitingCall&) = delete;
    WaitingCall& operator=(const WaitingCall&) = delete;

    bool Done() const { return done_.load(std::memory_order_acquire); }

    // True when the call has still not returned after kEarlyReturnGrace.
    bool StillWaiting() const {
        std::this_thread::sleep_for(kEarlyReturnGrace);
        return !Done();
    }

    // Waits for the call to return and answers its result.
    R Result() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return result_;
    }

    // Steps the manual clock (StepTheClockUntil) until the call returns; answers the result.
    R ResultSteppingTheClock(ULONGLONG stepMs) {
        StepTheClockUntil([this] { return Done(); }, stepMs);
        return Result();
    }

private:
    R result_{};
    std::atomic<bool> done_{false};
    std::thread thread_;  // last, so it starts after the members it writes
};

template <class Call>
WaitingCall(Call) -> WaitingCall<std::invoke_result_t<Call&>>;

}  // namespace haldor::testing
