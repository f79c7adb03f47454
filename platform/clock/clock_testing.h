// Test hooks of the clock: a manual clock that replaces the real one for the whole process.
//
// While a ManualClock lives, GetTickCount64, GetLocalTime, Sleep and every timed wait of the
// platform measure on it. Time moves only through Advance (or Sleep, which advances by its
// argument), so tests of time-outs and polling loops take no real time. Switch clocks only while
// no timed wait is in progress.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace haldor {

class ManualClock {
public:
    // Switches the process to the manual clock with the tick count at `startTickMs` (start near
    // 0xFFFFFFFF to cross the 32-bit wrap). The local time starts as the real local time of
    // this moment. Only one ManualClock may exist at a time.
    explicit ManualClock(ULONGLONG startTickMs = 0);
    // Back to the real clock.
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves the clock forward and wakes every timed wait so that those now due end.
    static void Advance(ULONGLONG milliseconds);
    // Sets the local time the clock answers from now on; false for fields out of range.
    static bool SetLocalTime(const SYSTEMTIME& localTime);
    // Timed waits in progress (each has already taken its deadline): a test waits for this
    // count before it advances, so that the advance is measured from a known start.
    static std::size_t TimedWaitCount();
    // Of those, the waits whose deadline is still ahead: threads that wait for the clock to move.
    // A wait that an Advance has made due stops counting at once, before its thread runs again,
    // so a test that moves the clock whenever this is non-zero moves it once per wait.
    static std::size_t PendingWaitCount();
};

}  // namespace haldor
