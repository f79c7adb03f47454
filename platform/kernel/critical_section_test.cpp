#include "platform/kernel/critical_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock/test_watchdog.h"
#include "platform/kernel/critical_section_testing.h"

namespace {

using haldor::testing::WaitUntil;

BOOL TryEnterOnAnotherThread(CRITICAL_SECTION* section) {
    BOOL entered = FALSE;
    std::thread([&] {
        entered = TryEnterCriticalSection(section);
        if (entered) {
            LeaveCriticalSection(section);
        }
    }).join();
    return entered;
}

TEST(CriticalSectionTest, TheOwnerReentersAndOthersStayOutUntilEveryEnterIsLeft) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_FALSE(TryEnterOnAnotherThread(&section));

    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_FALSE(TryEnterOnAnotherThread(&section)) << "one enter is still held";
    LeaveCriticalSection(&section);
    EXPECT_TRUE(TryEnterOnAnotherThread(&section));
    DeleteCriticalSection(&section);
}

// Threads that wait for the lock are counted while they wait (tests wait for a thread to reach a
// lock by that count), stay out while the owner holds it, and each gets in once it leaves.
TEST(CriticalSectionTest, WaitingThreadsAreCountedAndEachGetsInOnceTheOwnerLeaves) {
    haldor::testing::Watchdog watchdog;
    CRITICAL_SECTION section;
    EnterCriticalSection(&section);
    std::vector<int> entered;  // guarded by the section
    std::vector<std::thread> waiters;
    for (int number = 1; number <= 2; ++number) {
        waiters.emplace_back([&, number] {
            EnterCriticalSection(&section);
            entered.push_back(number);
            LeaveCriticalSection(&section);
        });
        ASSERT_TRUE(WaitUntil([&] {
            return haldor::kernel_testing::ThreadsWaitingFor(section) ==
                   static_cast<size_t>(number);
        }));
    }
    EXPECT_FALSE(TryEnterOnAnotherThread(&section)) << "the owner still holds it";
    EXPECT_TRUE(entered.empty());

    LeaveCriticalSection(&section);
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(entered, (std::vector<int>{1, 2}));
    EXPECT_EQ(haldor::kernel_testing::ThreadsWaitingFor(section), 0u);
}

// Threads that enter (again and again within), try, and leave at once never find another thread
// inside, and no increment made under the lock is lost.
TEST(CriticalSectionTest, ManyThreadsEnteringAtOnceAreLetInOneAtATime) {
    haldor::testing::Watchdog watchdog;
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    CRITICAL_SECTION section;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    long counter = 0;  // guarded by the section, not atomic on purpose
    auto enterOnce = [&](bool tryFirst) {
        const bool tried = tryFirst && TryEnterCriticalSection(&section);
        if (!tried) {
            EnterCriticalSection(&section);
        }
        if (inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        EnterCriticalSection(&section);  // re-entry must not wait for itself
        ++counter;
        LeaveCriticalSection(&section);
        inside.fetch_sub(1);
        LeaveCriticalSection(&section);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                enterOnce((round + t) % 3 == 0);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    EXPECT_EQ(haldor::kernel_testing::ThreadsWaitingFor(section), 0u);
    EXPECT_TRUE(TryEnterOnAnotherThread(&section)) << "every enter was left";
}

// A leave from a thread that does not hold the lock is ignored: the owner keeps it.
TEST(CriticalSectionTest, ALeaveFromAnotherThreadDoesNotLetTheLockGo) {
    CRITICAL_SECTION section;
    EnterCriticalSection(&section);
    std::thread([&] { LeaveCriticalSection(&section); }).join();
    EXPECT_FALSE(TryEnterOnAnotherThread(&section));
    LeaveCriticalSection(&section);
    EXPECT_TRUE(TryEnterOnAnotherThread(&section));
}

TEST(CriticalSectionTest, NullSectionsAreIgnored) {
    EnterCriticalSection(nullptr);
    LeaveCriticalSection(nullptr);
    EXPECT_FALSE(TryEnterCriticalSection(nullptr));
    CAutoLock nothing(nullptr);
}

TEST(AutoLockTest, HoldsTheLockForItsScopeAndNests) {
    haldor::testing::Watchdog watchdog;
    CCritSec lock;
    std::atomic<bool> otherGotIt{false};
    std::thread other;
    {
        CAutoLock outer(&lock);
        {
            CAutoLock inner(&lock);  // re-entry on the same thread
        }
        other = std::thread([&] {
            CAutoLock mine(&lock);
            otherGotIt = true;
        });
        // Still held by `outer`: give a wrong early release real time to show itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(otherGotIt.load());
    }
    EXPECT_TRUE(WaitUntil([&] { return otherGotIt.load(); }));
    other.join();
}

}  // namespace

namespace {

constexpr LockRank kOuterRank{10, "outer lock"};
constexpr LockRank kInnerRank{20, "inner lock"};

#ifndef NDEBUG
// Ranked locks taken in rising rank pass, also re-entered, after the inner one was left, and with
// unranked locks between them; taking a rank not above one held stops the program with both
// named, whether or not another thread would ever take them the other way round.
TEST(LockOrderTest, ADebugBuildStopsALockTakenOutOfOrder) {
    CCritSec outer(kOuterRank);
    CCritSec inner(kInnerRank);
    CCritSec unranked;
    {
        CAutoLock first(&outer);
        CAutoLock plain(&unranked);
        CAutoLock second(&inner);
        CAutoLock again(&outer);
        CAutoLock innerAgain(&inner);
    }
    { CAutoLock alone(&inner); }
    EXPECT_TRUE(outer.TryLock());
    outer.Unlock();

    EXPECT_DEATH(
        {
            CAutoLock first(&inner);
            CAutoLock second(&outer);
        },
        "lock order: outer lock \\(rank 10\\) entered while holding inner lock \\(rank 20\\)");
    CCritSec sameRank(kInnerRank);
    EXPECT_DEATH(
        {
            CAutoLock first(&inner);
            CAutoLock second(&sameRank);
        },
        "lock order: inner lock");
}
#endif

}  // namespace
