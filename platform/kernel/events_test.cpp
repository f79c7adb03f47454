#include "platform/kernel/events.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/unique_fd.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::testing::kRealTimeLimitMs;
using haldor::testing::WaitUntil;

TEST(EventTest, InitialStateAndResetMode) {
    struct Case {
        BOOL manualReset;
        BOOL initialState;
        DWORD firstWait;
        DWORD secondWait;
    } cases[] = {
        {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // stays set
        {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // the first wait takes it
        {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
    };
    for (const Case& c : cases) {
        HANDLE event = CreateEventW(nullptr, c.manualReset, c.initialState, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.firstWait) << c.manualReset << c.initialState;
        EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait) << c.manualReset << c.initialState;
        CloseHandle(event);
    }
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(ResetEvent(event));  // resetting a reset event is harmless
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventTest, SettingAnAutoResetEventTwiceReleasesOneWait) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventTest, OneSetWakesExactlyOneOfTwoAutoResetWaiters) {
    haldor::testing::Watchdog watchdog;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> eventWins{0};
    std::atomic<int> stopWins{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            // The event comes first: a waiter that still sees it set after the stop takes it.
            HANDLE handles[] = {event, stop};
            DWORD result = WaitForMultipleObjects(2, handles, FALSE, kRealTimeLimitMs);
            (result == WAIT_OBJECT_0 ? eventWins : stopWins)++;
        });
    }
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(WaitUntil([&] { return eventWins.load() == 1; }));
    ASSERT_TRUE(SetEvent(stop));
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(eventWins.load(), 1);
    EXPECT_EQ(stopWins.load(), 1);
    CloseHandle(event);
    CloseHandle(stop);
}

TEST(EventTest, ManualResetSetWakesEveryWaiter) {
    haldor::testing::Watchdog watchdog;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, kRealTimeLimitMs) == WAIT_OBJECT_0) {
                ++woken;
            }
        });
    }
    ASSERT_TRUE(SetEvent(event));
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 3);
    CloseHandle(event);
}

TEST(EventTest, SetAndResetRefuseHandlesThatAreNotEvents) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    for (HANDLE handle : {mutex, static_cast<HANDLE>(nullptr)}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(SetEvent(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(ResetEvent(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    CloseHandle(mutex);
}

TEST(NamedEventTest, TheSameNameGivesTheSameEventWhileItLives) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ready");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // Flags of the second call are ignored: it is the same manual-reset event.
    HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"Local\\ready");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(first));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);

    HANDLE other = CreateEventW(nullptr, TRUE, FALSE, u"Local\\Ready");  // names are case-sensitive
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);

    CloseHandle(first);
    CloseHandle(second);
    HANDLE again = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ready");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT) << "a new event, not the old one";
    CloseHandle(again);
    CloseHandle(other);
}

TEST(NamedEventTest, ANameHeldByAnotherTypeIsRefused) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"shared-name");
    ASSERT_NE(mutex, nullptr);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"shared-name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"event-name");
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"event-name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(mutex);
    CloseHandle(event);
}

}  // namespace

namespace {

TEST(DescriptorEventTest, SettingReachesTheDescriptorsOtherHolderAndItsSignalsAreSeen) {
    using haldor::kernel::UniqueFd;
    UniqueFd peer(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    ASSERT_TRUE(peer.valid());
    HANDLE event = CreateEventOnDescriptor(UniqueFd(dup(peer.get())));
    ASSERT_NE(event, nullptr);

    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    // The courier makes the change a moment later.
    std::uint64_t count = 0;
    ASSERT_TRUE(WaitUntil([&] { return read(peer.get(), &count, sizeof count) == sizeof count; }));
    EXPECT_EQ(count, 1u);

    const std::uint64_t one = 1;
    ASSERT_EQ(write(peer.get(), &one, sizeof one), static_cast<ssize_t>(sizeof one));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // manual reset: it stays set
    EXPECT_TRUE(CloseHandle(event));
}

// A peer may pass a descriptor it made blocking, with its counter full (a set would wait for a
// read) or empty (a reset would wait for a write), holding the lock every wait takes: neither
// waits.
TEST(DescriptorEventTest, ABlockingDescriptorFromAPeerNeverHoldsASetOrReset) {
    using haldor::kernel::UniqueFd;
    haldor::testing::Watchdog watchdog;
    constexpr std::uint64_t kFull = 0xFFFFFFFFFFFFFFFEull;
    const struct {
        const char* what;
        std::uint64_t counter;
        BOOL (*change)(HANDLE);
        DWORD waitAfter;
    } cases[] = {
        {"a set on a full counter", kFull, &SetEvent, WAIT_OBJECT_0},
        {"a reset on an empty counter", 0, &ResetEvent, WAIT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UniqueFd peer(eventfd(0, EFD_CLOEXEC));  // blocking, as the peer made it
        ASSERT_TRUE(peer.valid());
        if (c.counter != 0) {
            ASSERT_EQ(write(peer.get(), &c.counter, sizeof c.counter),
                      static_cast<ssize_t>(sizeof c.counter));
        }
        HANDLE event = CreateEventOnDescriptor(UniqueFd(dup(peer.get())));
        ASSERT_NE(event, nullptr);
        // The peer makes it blocking again after handing it over.
        ASSERT_EQ(fcntl(peer.get(), F_SETFL, fcntl(peer.get(), F_GETFL) & ~O_NONBLOCK), 0);

        EXPECT_TRUE(c.change(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), c.waitAfter);
        EXPECT_TRUE(CloseHandle(event));
    }
}

// The peer makes its shared open file blocking again and again while the program sets and
// resets: however the two interleave, the thread that sets or resets never waits on the peer,
// and once the peer stops, the last change the program made is what the counter shows.
TEST(DescriptorEventTest, APeerRacingTheModeNeverHoldsTheSettingThread) {
    using haldor::kernel::UniqueFd;
    constexpr std::uint64_t kFull = 0xFFFFFFFFFFFFFFFEull;
    UniqueFd peer(eventfd(0, EFD_CLOEXEC));
    ASSERT_TRUE(peer.valid());
    ASSERT_EQ(write(peer.get(), &kFull, sizeof kFull), static_cast<ssize_t>(sizeof kFull));
    HANDLE event = CreateEventOnDescriptor(UniqueFd(dup(peer.get())));
    ASSERT_NE(event, nullptr);
    std::atomic<bool> racing{true};
    std::thread peerThread([&] {
        while (racing) {
            fcntl(peer.get(), F_SETFL, 0);
        }
    });
    std::atomic<int> changes{0};
    std::thread setting([&] {
        for (int i = 0; i < 20000; ++i) {
            SetEvent(event);
            ResetEvent(event);
            SetEvent(event);
            changes = i + 1;
        }
    });
    const bool returned = WaitUntil([&] { return changes == 20000; });
    racing = false;
    peerThread.join();
    if (!returned) {
        // Unblocks the setting thread so the test can end: room in the counter, then zero.
        std::uint64_t drained = 0;
        fcntl(peer.get(), F_SETFL, O_NONBLOCK);
        while (changes != 20000) {
            [[maybe_unused]] const ssize_t n = read(peer.get(), &drained, sizeof drained);
        }
    }
    setting.join();
    EXPECT_TRUE(returned) << "a set or reset waited on the peer after " << changes << " rounds";
    // The peer stops meddling and makes room: the last change (a set) reaches the counter.
    std::uint64_t count = 0;
    fcntl(peer.get(), F_SETFL, O_NONBLOCK);
    [[maybe_unused]] const ssize_t n = read(peer.get(), &count, sizeof count);
    ResetEvent(event);
    SetEvent(event);
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }));
    EXPECT_TRUE(CloseHandle(event));
}

TEST(DescriptorEventTest, ADescriptorThatIsNoEventfdIsRefused) {
    using haldor::kernel::UniqueFd;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd readEnd(ends[0]);
    SetLastError(0);
    EXPECT_EQ(CreateEventOnDescriptor(UniqueFd(ends[1])), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(CreateEventOnDescriptor(UniqueFd()), nullptr);
}

TEST(DescriptorEventTest, AnEventsOwnDescriptorCarriesItsStateBothWays) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    HANDLE other = CreateEventOnDescriptor(DuplicateEventDescriptor(event));
    ASSERT_NE(other, nullptr);

    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
    // A change through the copy is the courier's, made a moment later.
    ASSERT_TRUE(ResetEvent(other));
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(event, 0) == WAIT_TIMEOUT; }));
    ASSERT_TRUE(SetEvent(other));
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }));

    // The copy outlives the handle it came from.
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(other));
}

TEST(DescriptorEventTest, OnlyAnEventGivesItsDescriptor) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    for (HANDLE handle : {mutex, static_cast<HANDLE>(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(DuplicateEventDescriptor(handle).valid());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_TRUE(CloseHandle(mutex));
}

}  // namespace
