#include "platform/kernel/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock/test_watchdog.h"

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
