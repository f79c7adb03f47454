#include "platform/kernel/wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/descriptor_wait.h"
#include "platform/kernel/events.h"
#include "platform/kernel/kernel_test_support.h"

namespace {

using haldor::ManualClock;
using haldor::kernel::WaitDescriptor;
using haldor::kernel::WaitForObjectsAndDescriptors;
using haldor::kernel::testing::NewEvent;
using haldor::testing::kRealTimeLimitMs;
using haldor::testing::WaitUntil;

// A zero-time probe that leaves the event as it was.
bool IsSet(HANDLE event) {
    if (WaitForSingleObject(event, 0) != WAIT_OBJECT_0) {
        return false;
    }
    SetEvent(event);  // put back what an auto-reset probe took
    return true;
}

class Events {
public:
    Events(int count, BOOL manualReset) : count_(count) {
        for (int i = 0; i < count; ++i) {
            handles_[i] = NewEvent(manualReset, FALSE);
        }
    }
    ~Events() {
        for (int i = 0; i < count_; ++i) {
            CloseHandle(handles_[i]);
        }
    }
    HANDLE operator[](int i) const { return handles_[i]; }
    const HANDLE* data() const { return handles_.data(); }

private:
    int count_;
    std::array<HANDLE, MAXIMUM_WAIT_OBJECTS> handles_{};
};

TEST(WaitAnyTest, AnswersTheLowestSignalledIndex) {
    struct Case {
        unsigned setMask;  // bit i: event i is set
        DWORD expected;
    } cases[] = {
        {0b011, WAIT_OBJECT_0}, {0b110, WAIT_OBJECT_0 + 1}, {0b100, WAIT_OBJECT_0 + 2},
        {0b101, WAIT_OBJECT_0}, {0b111, WAIT_OBJECT_0},     {0b000, WAIT_TIMEOUT},
    };
    for (const Case& c : cases) {
        Events events(3, TRUE);
        for (int i = 0; i < 3; ++i) {
            if (c.setMask & (1u << i)) {
                SetEvent(events[i]);
            }
        }
        EXPECT_EQ(WaitForMultipleObjects(3, events.data(), FALSE, 0), c.expected) << c.setMask;
    }
}

TEST(WaitAnyTest, TakesOnlyTheAutoResetEventThatWins) {
    Events events(2, FALSE);
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events.data(), FALSE, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(IsSet(events[0]));
    EXPECT_TRUE(IsSet(events[1]));
    EXPECT_EQ(WaitForMultipleObjects(2, events.data(), FALSE, 0), WAIT_OBJECT_0 + 1);
}

TEST(WaitAnyTest, WakesForTheObjectSetWhileItBlocks) {
    haldor::testing::Watchdog watchdog;
    Events events(MAXIMUM_WAIT_OBJECTS, FALSE);
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter([&] {
        result =
            WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events.data(), FALSE, kRealTimeLimitMs);
    });
    SetEvent(events[MAXIMUM_WAIT_OBJECTS - 1]);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0 + MAXIMUM_WAIT_OBJECTS - 1);
}

TEST(WaitAllTest, WithOneObjectMissingTakesNothing) {
    Events autoEvents(2, FALSE);
    HANDLE manual = NewEvent(TRUE, TRUE);
    SetEvent(autoEvents[0]);
    HANDLE handles[] = {autoEvents[0], manual, autoEvents[1]};

    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(IsSet(autoEvents[0])) << "the set auto-reset event was given back";

    SetEvent(autoEvents[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(IsSet(autoEvents[0]));
    EXPECT_FALSE(IsSet(autoEvents[1]));
    EXPECT_TRUE(IsSet(manual));
    CloseHandle(manual);
}

TEST(WaitAllTest, EndsWhenTheLastObjectIsSetAndTakesThemAll) {
    haldor::testing::Watchdog watchdog;
    Events events(3, FALSE);
    SetEvent(events[1]);
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter(
        [&] { result = WaitForMultipleObjects(3, events.data(), TRUE, kRealTimeLimitMs); });
    SetEvent(events[2]);
    SetEvent(events[0]);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(IsSet(events[i])) << i;
    }
}

TEST(WaitAllTest, RefusesTheSameObjectTwice) {
    HANDLE event = NewEvent(TRUE, TRUE);
    HANDLE duplicate = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &duplicate, 0,
                                FALSE, DUPLICATE_SAME_ACCESS));
    HANDLE handles[] = {event, duplicate};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Wait-any may name an object twice.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_OBJECT_0);
    CloseHandle(event);
    CloseHandle(duplicate);
}

TEST(WaitTest, RefusesBadArgumentCounts) {
    Events events(MAXIMUM_WAIT_OBJECTS, TRUE);
    std::array<HANDLE, MAXIMUM_WAIT_OBJECTS + 1> tooMany{};
    for (DWORD i = 0; i < tooMany.size(); ++i) {
        tooMany[i] = events[static_cast<int>(i % MAXIMUM_WAIT_OBJECTS)];
    }
    struct Case {
        const char* what;
        DWORD count;
        const HANDLE* handles;
    } cases[] = {
        {"no handles", 0, events.data()},
        {"more than MAXIMUM_WAIT_OBJECTS", MAXIMUM_WAIT_OBJECTS + 1, tooMany.data()},
        {"null array", 2, nullptr},
    };
    for (const Case& c : cases) {
        for (BOOL waitAll : {FALSE, TRUE}) {
            SetLastError(ERROR_SUCCESS);
            EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, waitAll, 0), WAIT_FAILED)
                << c.what;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
        }
    }
}

TEST(WaitTimeoutTest, ATimedWaitEndsWhenTheManualClockPassesItsDeadline) {
    haldor::testing::Watchdog watchdog;
    ManualClock clock(0xFFFFFFC0ull);  // the deadline lies past the 32-bit wrap
    HANDLE event = NewEvent(TRUE, FALSE);
    std::atomic<bool> done{false};
    DWORD result = 0;
    std::thread waiter([&] {
        result = WaitForSingleObject(event, 100);
        done = true;
    });
    ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 1; }));

    ManualClock::Advance(99);
    // Nothing may end it now; give a wrong early end real time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load());

    ManualClock::Advance(1);
    waiter.join();
    EXPECT_EQ(result, WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(WaitTimeoutTest, ZeroTimeAnswersAtOnceAndInfiniteWaitsPastAnyAdvance) {
    haldor::testing::Watchdog watchdog;
    ManualClock clock;
    HANDLE event = NewEvent(TRUE, FALSE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WAIT_TIMEOUT, 258u);

    std::atomic<bool> done{false};
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        result = WaitForSingleObject(event, INFINITE);
        done = true;
    });
    ManualClock::Advance(0xFFFFFFFFull * 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load());
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    CloseHandle(event);
}

class DescriptorWaitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    void TearDown() override {
        close(fds_[0]);
        close(fds_[1]);
    }
    void MakeReadable() { ASSERT_EQ(write(fds_[1], "x", 1), 1); }
    WaitDescriptor readEnd() const { return {fds_[0], POLLIN}; }

    int fds_[2] = {-1, -1};
};

TEST_F(DescriptorWaitTest, AReadyDescriptorAnswersAfterTheHandles) {
    Events events(2, TRUE);
    WaitDescriptor descriptors[] = {readEnd()};
    EXPECT_EQ(WaitForObjectsAndDescriptors(2, events.data(), FALSE, 0, descriptors, 1),
              WAIT_TIMEOUT);
    MakeReadable();
    EXPECT_EQ(WaitForObjectsAndDescriptors(2, events.data(), FALSE, 0, descriptors, 1),
              WAIT_OBJECT_0 + 2);
    // A signalled handle comes first.
    SetEvent(events[1]);
    EXPECT_EQ(WaitForObjectsAndDescriptors(2, events.data(), FALSE, 0, descriptors, 1),
              WAIT_OBJECT_0 + 1);
    // Descriptors alone.
    EXPECT_EQ(WaitForObjectsAndDescriptors(0, nullptr, FALSE, 0, descriptors, 1), WAIT_OBJECT_0);
}

TEST_F(DescriptorWaitTest, WaitAllWaitsForTheHandlesTogetherAndEachDescriptorAlone) {
    Events events(2, FALSE);
    SetEvent(events[0]);
    WaitDescriptor descriptors[] = {readEnd()};
    MakeReadable();
    EXPECT_EQ(WaitForObjectsAndDescriptors(2, events.data(), TRUE, 0, descriptors, 1),
              WAIT_OBJECT_0 + 2);
    EXPECT_TRUE(IsSet(events[0])) << "the handles were not all there: none was taken";
    SetEvent(events[1]);
    EXPECT_EQ(WaitForObjectsAndDescriptors(2, events.data(), TRUE, 0, descriptors, 1),
              WAIT_OBJECT_0);
}

TEST_F(DescriptorWaitTest, BlockedWaitWakesForTheDescriptor) {
    haldor::testing::Watchdog watchdog;
    Events events(1, TRUE);
    WaitDescriptor descriptors[] = {readEnd()};
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter([&] {
        result =
            WaitForObjectsAndDescriptors(1, events.data(), FALSE, kRealTimeLimitMs, descriptors, 1);
    });
    MakeReadable();
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 1);
}

TEST_F(DescriptorWaitTest, AClosedDescriptorFailsTheWait) {
    Events events(1, TRUE);
    int closed = dup(fds_[0]);
    close(closed);
    WaitDescriptor descriptors[] = {{closed, POLLIN}};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForObjectsAndDescriptors(1, events.data(), FALSE, 0, descriptors, 1),
              WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
