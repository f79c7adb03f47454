#include "platform/com/module_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The lock is process-wide: each test starts and ends at zero with no handler.
class ModuleLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ModuleLockCount(), 0); }
    void TearDown() override {
        SetModuleReleasedHandler({});
        EXPECT_EQ(ModuleLockCount(), 0);
    }
};

TEST_F(ModuleLockTest, HandlerRunsEachTimeTheCountFallsToZeroAndOnlyThen) {
    int released = 0;
    SetModuleReleasedHandler([&] { ++released; });
    EXPECT_EQ(LockModule(), 1);
    EXPECT_EQ(LockModule(), 2);
    EXPECT_EQ(UnlockModule(), 1);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(UnlockModule(), 0);
    EXPECT_EQ(released, 1);
    // A later client locks and leaves again: the process hears of it again.
    LockModule();
    EXPECT_EQ(ModuleLockCount(), 1);
    UnlockModule();
    EXPECT_EQ(released, 2);
}

TEST_F(ModuleLockTest, AnEmptyHandlerRemovesTheOldOne) {
    int released = 0;
    SetModuleReleasedHandler([&] { ++released; });
    SetModuleReleasedHandler({});
    LockModule();
    UnlockModule();
    EXPECT_EQ(released, 0);
}

TEST_F(ModuleLockTest, TheHandlerMayReplaceItselfWhileItRuns) {
    // The handler runs with no lock of the module held, so the usual "stop serving" handler,
    // which takes itself away, does not deadlock.
    int released = 0;
    SetModuleReleasedHandler([&] {
        ++released;
        SetModuleReleasedHandler({});
    });
    LockModule();
    UnlockModule();
    LockModule();
    UnlockModule();
    EXPECT_EQ(released, 1);
}

TEST_F(ModuleLockTest, ConcurrentLocksAndUnlocksBalance) {
    std::atomic<int> released{0};
    SetModuleReleasedHandler([&] { ++released; });
    LockModule();  // held throughout, so no thread's unlock reaches zero
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 10000; ++i) {
                LockModule();
                UnlockModule();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(ModuleLockCount(), 1);
    EXPECT_EQ(released.load(), 0);
    UnlockModule();
    EXPECT_EQ(released.load(), 1);
}

}  // namespace
