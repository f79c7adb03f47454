#include "platform/kernel/threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/kernel/threads_testing.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::testing::kRealTimeLimitMs;

// A routine that reports its id, then runs until released and ends with 42.
struct Gate {
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> seenId{0};
    ~Gate() {
        CloseHandle(started);
        CloseHandle(release);
        CloseHandle(finished);
    }
};

DWORD GatedRoutine(LPVOID parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    gate->seenId = GetCurrentThreadId();
    SetEvent(gate->started);
    WaitForSingleObject(gate->release, kRealTimeLimitMs);
    SetEvent(gate->finished);
    return 42;
}

TEST(ThreadTest, HandleIsSignalledAtExitAndGivesTheExitCode) {
    haldor::testing::Watchdog watchdog;
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate.started, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(id, gate.seenId.load());
    EXPECT_EQ(GetThreadId(thread), id);
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(gate.release);
    ASSERT_EQ(WaitForSingleObject(thread, kRealTimeLimitMs), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // Signalled for good: every later wait sees it.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadTest, AnEndedThreadAnswersAWaitForAReplyThatNeverCame) {
    // The command pattern of worker threads: wait for the reply or the thread's end.
    haldor::testing::Watchdog watchdog;
    HANDLE reply = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return 7; }, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HANDLE handles[] = {reply, thread};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, kRealTimeLimitMs), WAIT_OBJECT_0 + 1);
    CloseHandle(thread);
    CloseHandle(reply);
}

TEST(ThreadTest, AReplySetBeforeTheThreadEndsWinsTheWait) {
    // The command pattern again, with a reply: the thread answers and then ends while the wait
    // looks. Whenever it looks, it never sees the end without the reply. Repeated, since the
    // moment the wait looks is the race.
    haldor::testing::Watchdog watchdog;
    struct Events {
        HANDLE command = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE reply = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    } events;
    for (int round = 0; round < 500; ++round) {
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](LPVOID argument) -> DWORD {
                auto* pair = static_cast<Events*>(argument);
                WaitForSingleObject(pair->command, kRealTimeLimitMs);
                SetEvent(pair->reply);
                return 0;
            },
            &events, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        SetEvent(events.command);
        HANDLE handles[] = {events.reply, thread};
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, kRealTimeLimitMs);
        WaitForSingleObject(thread, kRealTimeLimitMs);
        CloseHandle(thread);
        ASSERT_EQ(result, WAIT_OBJECT_0) << "round " << round;
    }
    CloseHandle(events.command);
    CloseHandle(events.reply);
}

TEST(ThreadTest, ClosingTheHandleOfARunningThreadLetsItRunToItsEnd) {
    haldor::testing::Watchdog watchdog;
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate.started, kRealTimeLimitMs), WAIT_OBJECT_0);
    ASSERT_TRUE(CloseHandle(thread));
    SetEvent(gate.release);
    EXPECT_EQ(WaitForSingleObject(gate.finished, kRealTimeLimitMs), WAIT_OBJECT_0);
}

TEST(ThreadTest, TerminateThreadIsRefusedLoggedAndTheThreadRunsOn) {
    haldor::testing::Watchdog watchdog;
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate.started, kRealTimeLimitMs), WAIT_OBJECT_0);

    ::testing::internal::CaptureStderr();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(TerminateThread(thread, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("TerminateThread"), std::string::npos);

    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT) << "still running";
    SetEvent(gate.release);
    ASSERT_EQ(WaitForSingleObject(thread, kRealTimeLimitMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
}

// Owners are checked for stopping their threads by this count: it covers a routine from its
// start until it returns, and has dropped by the time a wait on the handle ends.
TEST(ThreadTest, RunningRoutinesAreCountedUntilTheyReturn) {
    haldor::testing::Watchdog watchdog;
    // Routines of earlier tests that were let go without a wait end on their own.
    while (haldor::kernel_testing::ThreadRoutinesRunning() != 0) {
        std::this_thread::yield();
    }
    Gate first;
    Gate second;
    HANDLE a = CreateThread(nullptr, 0, GatedRoutine, &first, 0, nullptr);
    HANDLE b = CreateThread(nullptr, 0, GatedRoutine, &second, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(first.started, kRealTimeLimitMs), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(second.started, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(haldor::kernel_testing::ThreadRoutinesRunning(), 2u);

    SetEvent(first.release);
    ASSERT_EQ(WaitForSingleObject(a, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(haldor::kernel_testing::ThreadRoutinesRunning(), 1u);
    SetEvent(second.release);
    ASSERT_EQ(WaitForSingleObject(b, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(haldor::kernel_testing::ThreadRoutinesRunning(), 0u);
    CloseHandle(a);
    CloseHandle(b);
}

TEST(ThreadTest, RefusesBadArgumentsAndHandlesOfOtherTypes) {
    auto noop = [](LPVOID) -> DWORD { return 0; };
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, noop, nullptr, 0, nullptr);
    DWORD code = 0;
    struct Case {
        const char* what;
        std::function<bool()> succeeds;
        DWORD error;
    } cases[] = {
        {"no routine", [] { return CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"suspended",
         [&] { return CreateThread(nullptr, 0, noop, nullptr, CREATE_SUSPENDED, nullptr); },
         ERROR_NOT_SUPPORTED},
        {"exit code of an event", [&] { return GetExitCodeThread(event, &code); },
         ERROR_INVALID_HANDLE},
        {"exit code into null", [&] { return GetExitCodeThread(thread, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"id of an event", [&] { return GetThreadId(event); }, ERROR_INVALID_HANDLE},
        {"priority of an event", [&] { return SetThreadPriority(event, THREAD_PRIORITY_NORMAL); },
         ERROR_INVALID_HANDLE},
        {"priority 7", [] { return SetThreadPriority(GetCurrentThread(), 7); },
         ERROR_INVALID_PARAMETER},
        {"terminate an event", [&] { return TerminateThread(event, 0); }, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.succeeds()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    CloseHandle(thread);
    CloseHandle(event);
}

TEST(ThreadTest, PriorityIsAdviceThatNeverFailsAValidThread) {
    haldor::testing::Watchdog watchdog;
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate.started, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    SetEvent(gate.release);
    ASSERT_EQ(WaitForSingleObject(thread, kRealTimeLimitMs), WAIT_OBJECT_0);
    // An ended thread's id may belong to another thread by now: nothing is changed, still TRUE.
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    CloseHandle(thread);
}

TEST(ThreadTest, IdsOfTheCallingThreadAndProcess) {
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
    std::set<DWORD> ids{GetCurrentThreadId()};
    std::thread([&] { ids.insert(GetCurrentThreadId()); }).join();
    EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
