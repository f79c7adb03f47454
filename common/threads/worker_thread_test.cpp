#include "common/threads/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_init.h"
#include "platform/com/com_testing.h"
#include "platform/files/standard_error_testing.h"
#include "platform/kernel/events.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/module/modules_testing.h"

namespace {

constexpr DWORD kRealLimitMs = 20000;

// A worker whose body the test supplies, with the protected state the tests look at.
class TestWorker : public CAMThread2 {
public:
    using Body = std::function<DWORD(TestWorker&)>;

    explicit TestWorker(Body body, INT comFlag = 0)
        : CAMThread2(comFlag, COINIT_DISABLE_OLE1DDE), body_(std::move(body)) {}
    ~TestWorker() override { Stop(0); }

    DWORD ThreadProc() override { return body_(*this); }

    // Waits for the next command; false when none came within the limit.
    bool NextCommand(LONG* code) {
        return WaitForSingleObject(m_commandEvent, kRealLimitMs) == WAIT_OBJECT_0 &&
               PeekCommand(code);
    }
    bool CommandPending() { return WaitForSingleObject(m_commandEvent, 0) == WAIT_OBJECT_0; }
    void SignalBodyReturned() { SetEvent(m_exitEvent); }
    HANDLE DuplicateThreadHandle() {
        HANDLE copy = nullptr;
        DuplicateHandle(GetCurrentProcess(), m_thread.load(), GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        return copy;
    }

private:
    Body body_;
};

// Answers every command with twice its code; ends on command 1 (answered with 0).
DWORD ServeUntilExit(TestWorker& worker) {
    LONG code = 0;
    while (worker.NextCommand(&code)) {
        if (code == 1) {
            worker.ReplyCommand(0);
            return 0;
        }
        worker.ReplyCommand(code * 2);
    }
    return 99;
}

// A manual-reset event the test sets to let a body go on.
class Gate {
public:
    Gate() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Gate() { CloseHandle(event_); }
    void Open() { SetEvent(event_); }
    bool WaitOpen() { return WaitForSingleObject(event_, kRealLimitMs) == WAIT_OBJECT_0; }
    bool IsOpen() { return WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }

private:
    HANDLE event_;
};

TEST(WorkerThreadTest, CommandsAreAnsweredAndCommandOneEndsTheThread) {
    haldor::testing::Watchdog watchdog;
    TestWorker worker(ServeUntilExit);
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_EQ(worker.CallCommand(21), 42);
    EXPECT_EQ(worker.CallCommand(-5), -10);
    EXPECT_EQ(worker.CallCommand(1), 0);
    worker.Stop(0);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.CallCommand(21), E_FAIL);
}

TEST(WorkerThreadTest, SecondStartWhileTheThreadExistsCreatesNothing) {
    haldor::testing::Watchdog watchdog;
    std::atomic<int> bodies{0};
    TestWorker worker([&](TestWorker& self) {
        ++bodies;
        return ServeUntilExit(self);
    });
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    EXPECT_EQ(worker.CallCommand(1), 0);
    // Finished but not stopped: the handle is still held, so Start still creates nothing.
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return !worker.IsRunning(); }));
    EXPECT_FALSE(worker.Start());
    worker.Stop(0);
    EXPECT_EQ(bodies.load(), 1);
}

TEST(WorkerThreadTest, NeverStartedObjectHasNothingToStopOrCommand) {
    TestWorker worker(ServeUntilExit);
    EXPECT_FALSE(worker.IsRunning());
    worker.Stop(0);
    worker.Stop(3);
    worker.Stop(1);
    EXPECT_EQ(worker.CallCommand(1), E_FAIL);
    EXPECT_FALSE(worker.CommandPending());
}

TEST(WorkerThreadTest, StartAfterExitCommandAndStopMakesANewThread) {
    haldor::testing::Watchdog watchdog;
    std::vector<DWORD> threadIds;
    TestWorker worker([&](TestWorker& self) {
        threadIds.push_back(GetCurrentThreadId());
        return ServeUntilExit(self);
    });
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(worker.Start());
        EXPECT_EQ(worker.CallCommand(3), 6);
        EXPECT_EQ(worker.CallCommand(1), 0);
        worker.Stop(0);
        EXPECT_FALSE(worker.IsRunning());
    }
    ASSERT_EQ(threadIds.size(), 2u);
    EXPECT_NE(threadIds[0], threadIds[1]);
}

TEST(WorkerThreadTest, BodyThatEndsWithoutReplyingGivesMinusOneAndWithdrawsTheCommand) {
    haldor::testing::Watchdog watchdog;
    std::atomic<LONG> seen{0};
    TestWorker worker([&](TestWorker& self) -> DWORD {
        LONG code = 0;
        if (self.NextCommand(&code)) {
            seen = code;
        }
        return 5;
    });
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.CallCommand(7), -1);
    EXPECT_EQ(seen.load(), 7);
    EXPECT_FALSE(worker.CommandPending());
    worker.Stop(0);
}

TEST(WorkerThreadTest, CommandsFromSeveralThreadsAreHandedOverOneAtATime) {
    haldor::testing::Watchdog watchdog;
    TestWorker worker(ServeUntilExit);
    ASSERT_TRUE(worker.Start());
    constexpr int kCallers = 3;
    constexpr int kCallsEach = 100;
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int i = 0; i < kCallsEach; ++i) {
                LONG code = 1000 + c * kCallsEach + i;
                if (worker.CallCommand(code) != code * 2) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(worker.CallCommand(1), 0);
    worker.Stop(0);
}

TEST(WorkerThreadTest, StopModeThreeReturnsOnceTheBodyHasReturned) {
    // The body signals the exit event itself and then holds the thread, as the COM clean-up
    // after a body would: Stop(3) must not wait for the thread's end.
    haldor::testing::Watchdog watchdog;
    Gate release;
    TestWorker worker([&](TestWorker& self) -> DWORD {
        self.SignalBodyReturned();
        release.WaitOpen();
        return 0;
    });
    ASSERT_TRUE(worker.Start());
    HANDLE thread = worker.DuplicateThreadHandle();
    ASSERT_NE(thread, nullptr);
    worker.Stop(3);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(worker.IsRunning());
    release.Open();
    EXPECT_EQ(WaitForSingleObject(thread, kRealLimitMs), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(WorkerThreadTest, StopModesThatDoNotWaitLeaveTheThreadRunning) {
    struct Case {
        LONG mode;
        bool logged;
    };
    const Case cases[] = {{1, false}, {2, true}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        haldor::testing::Watchdog watchdog;
        Gate release;
        TestWorker worker([&](TestWorker&) -> DWORD {
            release.WaitOpen();
            return 0;
        });
        ASSERT_TRUE(worker.Start());
        HANDLE thread = worker.DuplicateThreadHandle();
        ASSERT_NE(thread, nullptr);
        std::string log;
        {
            standard_error_testing::StandardErrorCapture capture;
            worker.Stop(c.mode);
            log = capture.Captured();
        }
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
        EXPECT_EQ(log.find("left running") != std::string::npos, c.logged) << log;
        // The object has forgotten the thread: a new one can be started beside it.
        EXPECT_TRUE(worker.Start());
        release.Open();
        EXPECT_EQ(WaitForSingleObject(thread, kRealLimitMs), WAIT_OBJECT_0);
        CloseHandle(thread);
    }
}

TEST(WorkerThreadTest, ComIsInitialisedOnTheThreadOnlyWhenAsked) {
    struct Case {
        INT comFlag;
        bool coInitializeExPresent;
        ULONG expectedCount;
    };
    const Case cases[] = {{1, true, 1}, {0, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "flag " << c.comFlag << " present " << c.coInitializeExPresent);
        haldor::testing::Watchdog watchdog;
        ASSERT_TRUE(module_testing::SetSystemFunctionAbsent(u"ole32.dll", "CoInitializeEx",
                                                            !c.coInitializeExPresent));
        std::atomic<ULONG> count{99};
        TestWorker worker(
            [&](TestWorker&) -> DWORD {
                count = com_testing::ComInitCountOnCurrentThread();
                return 0;
            },
            c.comFlag);
        ASSERT_TRUE(worker.Start());
        worker.Stop(0);
        module_testing::RestoreSystemLibraries();
        // A failed initialisation still runs the body.
        EXPECT_EQ(count.load(), c.expectedCount);
    }
}

TEST(WorkerThreadTest, ExitCodeIsTheBodysResult) {
    haldor::testing::Watchdog watchdog;
    TestWorker worker([](TestWorker&) -> DWORD { return 1234; });
    ASSERT_TRUE(worker.Start());
    HANDLE thread = worker.DuplicateThreadHandle();
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kRealLimitMs), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1234u);
    CloseHandle(thread);
    worker.Stop(0);
}

}  // namespace
