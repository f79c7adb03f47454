#include "platform/clock/timed_wait.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"

namespace {

using haldor::ManualClock;
using haldor::TimedWait;
using haldor::testing::WaitUntil;

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(TimedWaitTest, ManualClockWakesTheWaitAndEndsItAtTheDeadline) {
    ManualClock clock(0xFFFFFFF0ull);  // the deadline lies past the 32-bit wrap
    {
        TimedWait timer(100);
        EXPECT_EQ(ManualClock::TimedWaitCount(), 1u);
        ASSERT_GE(timer.WakeFd(), 0);
        EXPECT_FALSE(timer.Expired());
        EXPECT_EQ(timer.PollTimeoutMs(), -1);

        EXPECT_EQ(ManualClock::PendingWaitCount(), 1u);
        ManualClock::Advance(99);
        EXPECT_EQ(ManualClock::PendingWaitCount(), 1u) << "still ahead";
        EXPECT_TRUE(Readable(timer.WakeFd()));
        EXPECT_FALSE(timer.Expired());
        timer.ConsumeWake();
        EXPECT_FALSE(Readable(timer.WakeFd()));

        ManualClock::Advance(1);
        EXPECT_TRUE(timer.Expired());
        EXPECT_EQ(timer.PollTimeoutMs(), 0);
        // Due but not yet left: it still counts as a wait, no longer as one waiting for time.
        EXPECT_EQ(ManualClock::TimedWaitCount(), 1u);
        EXPECT_EQ(ManualClock::PendingWaitCount(), 0u);
    }
    EXPECT_EQ(ManualClock::TimedWaitCount(), 0u);
}

TEST(TimedWaitTest, InfiniteAndZeroNeedNoWake) {
    ManualClock clock(0);
    TimedWait forever(INFINITE);
    TimedWait now(0);
    EXPECT_EQ(ManualClock::TimedWaitCount(), 0u);

    EXPECT_EQ(forever.WakeFd(), -1);
    EXPECT_EQ(now.WakeFd(), -1);
    ManualClock::Advance(0xFFFFFFFFull * 4);
    EXPECT_FALSE(forever.Expired());
    EXPECT_EQ(forever.PollTimeoutMs(), -1);
    EXPECT_TRUE(now.Expired());
    EXPECT_EQ(now.PollTimeoutMs(), 0);
}

TEST(TimedWaitTest, BlockedPollLoopEndsOnlyWhenAdvancePassesItsDeadline) {
    haldor::testing::Watchdog watchdog;
    ManualClock clock(500);
    std::atomic<int> wakeUps{0};
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        TimedWait timer(100);
        while (!timer.Expired()) {
            pollfd p{timer.WakeFd(), POLLIN, 0};
            poll(&p, 1, timer.PollTimeoutMs());
            timer.ConsumeWake();
            ++wakeUps;
        }
        done = true;
    });
    ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 1; }));

    ManualClock::Advance(99);
    ASSERT_TRUE(WaitUntil([&] { return wakeUps.load() >= 1; }));
    EXPECT_FALSE(done.load());

    ManualClock::Advance(1);
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    waiter.join();
}

TEST(TimedWaitTest, RealClockCountsDownTheTimeLeft) {
    TimedWait timer(30);
    int left = timer.PollTimeoutMs();
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 30);
    EXPECT_FALSE(timer.Expired());
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(timer.Expired());
    EXPECT_EQ(timer.PollTimeoutMs(), 0);
}

}  // namespace
