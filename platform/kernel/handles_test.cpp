#include "platform/kernel/handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::kernel::testing::NewEvent;
using haldor::testing::WaitUntil;

TEST(HandleTest, WaitsOnHandlesThatNameNothingWaitableFailCleanly) {
    HANDLE closed = NewEvent(TRUE, TRUE);
    ASSERT_TRUE(CloseHandle(closed));
    HANDLE notWaitable =
        haldor::kernel::AddHandle(std::make_shared<haldor::kernel::KernelObject>());
    struct Case {
        const char* what;
        HANDLE handle;
    } cases[] = {
        {"null", nullptr},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE},
        {"current-thread pseudo handle", GetCurrentThread()},
        {"a number never handed out", reinterpret_cast<HANDLE>(std::uintptr_t{0x12345})},
        {"a closed handle", closed},
        {"an object that is not waitable", notWaitable},
    };
    HANDLE setAutoEvent = NewEvent(FALSE, TRUE);
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;

        // One bad handle fails the whole wait before anything is taken: the set auto-reset
        // event in front of it stays set.
        HANDLE pair[] = {setAutoEvent, c.handle};
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
    }
    EXPECT_EQ(WaitForSingleObject(setAutoEvent, 0), WAIT_OBJECT_0);
    CloseHandle(setAutoEvent);
    CloseHandle(notWaitable);
}

TEST(HandleTest, CloseHandleFailsForHandlesThatNameNothing) {
    HANDLE event = NewEvent(TRUE, FALSE);
    EXPECT_TRUE(CloseHandle(event));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Pseudo handles need no closing, and closing them does nothing.
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST(HandleTest, NumbersAreNeverReused) {
    HANDLE first = NewEvent(TRUE, FALSE);
    CloseHandle(first);
    HANDLE second = NewEvent(TRUE, FALSE);
    EXPECT_NE(first, second);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 4, 0u);
    // The old number stays dead although an object of the same type lives now.
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_FAILED);
    CloseHandle(second);
}

TEST(HandleTest, DuplicateNamesTheSameObjectAndOutlivesTheOriginal) {
    HANDLE original = NewEvent(TRUE, FALSE);
    HANDLE duplicate = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &duplicate, 0,
                                FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_NE(duplicate, original);
    ASSERT_TRUE(SetEvent(duplicate));
    EXPECT_EQ(WaitForSingleObject(original, 0), WAIT_OBJECT_0);

    ASSERT_TRUE(CloseHandle(original));
    ASSERT_TRUE(ResetEvent(duplicate));
    EXPECT_EQ(WaitForSingleObject(duplicate, 0), WAIT_TIMEOUT);

    HANDLE moved = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), duplicate, GetCurrentProcess(), &moved, 0,
                                FALSE, DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_FALSE(CloseHandle(duplicate)) << "DUPLICATE_CLOSE_SOURCE closed the source";
    EXPECT_TRUE(CloseHandle(moved));
}

TEST(HandleTest, DuplicateRefusesOtherProcessesAndBadArguments) {
    HANDLE event = NewEvent(TRUE, FALSE);
    HANDLE target = nullptr;
    HANDLE notAProcess = reinterpret_cast<HANDLE>(std::uintptr_t{0x4000});
    struct Case {
        const char* what;
        HANDLE sourceProcess;
        HANDLE source;
        HANDLE targetProcess;
        HANDLE* target;
        DWORD error;
    } cases[] = {
        {"other source process", notAProcess, event, GetCurrentProcess(), &target,
         ERROR_INVALID_HANDLE},
        {"other target process", GetCurrentProcess(), event, notAProcess, &target,
         ERROR_INVALID_HANDLE},
        {"unknown source", GetCurrentProcess(), nullptr, GetCurrentProcess(), &target,
         ERROR_INVALID_HANDLE},
        {"no target", GetCurrentProcess(), event, GetCurrentProcess(), nullptr,
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(DuplicateHandle(c.sourceProcess, c.source, c.targetProcess, c.target, 0, FALSE,
                                     DUPLICATE_SAME_ACCESS))
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(target, nullptr);
    CloseHandle(event);
}

TEST(HandleTest, AWaitKeepsItsObjectAliveWhenItsHandleIsClosed) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;  // TimedWaitCount shows when the waiter is inside its wait
    HANDLE event = NewEvent(TRUE, FALSE);
    HANDLE waited = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &waited, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForSingleObject(waited, 1000); });
    ASSERT_TRUE(WaitUntil([] { return haldor::ManualClock::TimedWaitCount() == 1; }));

    ASSERT_TRUE(CloseHandle(waited));
    ASSERT_TRUE(SetEvent(event));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(event);
}

}  // namespace
