// A deadline on the current clock for code that blocks in poll(): kernel waits, window timers.
//
//     TimedWait timer(timeoutMs);
//     for (;;) {
//         ... check what is awaited; stop when it is there ...
//         if (timer.Expired()) break;
//         add {timer.WakeFd(), POLLIN} to the poll set when it is not -1
//         poll(..., timer.PollTimeoutMs());
//         timer.ConsumeWake();
//     }
//
// Under the real clock PollTimeoutMs() is the time left. Under the manual clock time passes only
// through ManualClock::Advance (or Sleep), which signals WakeFd() of every timed wait in progress,
// so the loop looks at the clock again.
#pragma once

#include "platform/base/types.h"

namespace haldor {

class TimedWait {
public:
    // Measures `timeoutMs` from now; INFINITE never expires.
    explicit TimedWait(DWORD timeoutMs);
    ~TimedWait();
    TimedWait(const TimedWait&) = delete;
    TimedWait& operator=(const TimedWait&) = delete;

    bool Expired() const;
    // What to hand to poll(): 0 once expired, -1 when only a descriptor or a wake can end it.
    int PollTimeoutMs() const;
    // A descriptor to poll for POLLIN, signalled when the manual clock moves; -1 when none is
    // needed (no time limit, or already due).
    int WakeFd() const { return wakeFd_; }
    // Clears the wake signal after poll() reported it.
    void ConsumeWake();

private:
    bool infinite_;
    ULONGLONG deadlineMs_;
    int wakeFd_ = -1;
};

}  // namespace haldor
