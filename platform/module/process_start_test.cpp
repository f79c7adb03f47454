#include "platform/module/process_start.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/clock/test_watchdog.h"
#include "platform/files/file_test_support.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::files::testing::ScratchFolder;
using haldor::testing::kEarlyReturnGrace;
using haldor::testing::kRealTimeLimitMs;

CString Helper() {
    return CString(HALDOR_CHILD_PROCESS_TEST_HELPER);
}

// The child gets each argument whole: a quote, spaces and a backslash are no syntax to anyone.
// It finds the two events at descriptors 3 and 4, and a set on either side reaches the other.
TEST(StartChildProcess, PassesArgumentsAsGivenAndSharesTheEvents) {
    ScratchFolder folder;
    const std::string written = (folder / "argument with space").string();
    const CString text(u"say \"hi\" & 'bye' \\ $HOME;");
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE events[] = {ready, stop};
    const HANDLE child = StartChildProcess(
        {Helper(), CString(u"handshake"), CString(written.c_str()), text}, events);
    ASSERT_NE(child, nullptr);

    ASSERT_EQ(WaitForSingleObject(ready, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(ScratchFolder::Read(written), "say \"hi\" & 'bye' \\ $HOME;");
    // It waits for the stop event before it ends.
    EXPECT_EQ(WaitForSingleObject(child, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(child, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(child));
    CloseHandle(ready);
    CloseHandle(stop);
}

// A helper the program started ends when the program dies, however it dies: here the parent
// alone is killed, not its process group.
TEST(StartChildProcess, TheChildEndsWhenItsParentIsKilled) {
    haldor::testing::ChildProcess parent({HALDOR_CHILD_PROCESS_TEST_HELPER, "parent"});
    ASSERT_TRUE(parent.started()) << parent.why();
    const std::string line = parent.ReadLine();
    const pid_t child = static_cast<pid_t>(std::atoi(line.c_str()));
    ASSERT_GT(child, 0) << line;
    ASSERT_EQ(kill(parent.pid(), SIGKILL), 0);
    EXPECT_TRUE(haldor::testing::ProcessEnds(child));
    EXPECT_EQ(parent.Wait(), -1);
}

// The kernel ends a child when the thread that started it ends, so children are started from a
// thread that lives as long as the process: one started from a short-lived thread runs on.
TEST(StartChildProcess, AChildOutlivesTheThreadThatStartedIt) {
    ScratchFolder folder;
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE events[] = {ready, stop};
    HANDLE child = nullptr;
    std::thread([&] {
        child = StartChildProcess({Helper(), CString(u"handshake"),
                                   CString((folder / "f").string().c_str()), CString(u"x")},
                                  events);
    }).join();
    ASSERT_NE(child, nullptr);

    const HANDLE readyOrEnded[] = {ready, child};
    EXPECT_EQ(WaitForMultipleObjects(2, readyOrEnded, FALSE, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(child, static_cast<DWORD>(kEarlyReturnGrace.count())),
              static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(stop);
    EXPECT_EQ(WaitForSingleObject(child, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(child));
    CloseHandle(ready);
    CloseHandle(stop);
}

TEST(StartChildProcess, TheHandleIsSignalledWhenTheChildEnds) {
    const HANDLE child =
        StartChildProcess({Helper(), CString(u"exit"), CString(u"3"), CString(u"ended")}, {});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(WaitForSingleObject(child, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(child));
}

TEST(StartChildProcess, TerminateEndsAChildThatWaits) {
    ScratchFolder folder;
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE events[] = {ready, stop};
    const HANDLE child = StartChildProcess(
        {Helper(), CString(u"handshake"), CString((folder / "f").string().c_str()), CString(u"x")},
        events);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(WaitForSingleObject(ready, kRealTimeLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(TerminateProcess(child, 1));
    EXPECT_EQ(WaitForSingleObject(child, kRealTimeLimitMs), WAIT_OBJECT_0);
    CloseHandle(child);
    // Only children it started.
    EXPECT_FALSE(TerminateProcess(ready, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(ready);
    CloseHandle(stop);
}

TEST(StartChildProcess, RefusesWhatItCannotStart) {
    ScratchFolder folder;
    const HANDLE notAnEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(notAnEvent);
    struct Case {
        const char* description;
        std::vector<CString> arguments;
        std::vector<HANDLE> events;
        DWORD error;
    };
    const Case cases[] = {
        {"no program", {}, {}, ERROR_INVALID_PARAMETER},
        {"missing program",
         {CString((folder / "no such program").string().c_str())},
         {},
         ERROR_FILE_NOT_FOUND},
        {"a program not found on the path", {CString(u"sh")}, {}, ERROR_FILE_NOT_FOUND},
        {"a closed event", {Helper()}, {notAnEvent}, ERROR_INVALID_PARAMETER},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.description);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(StartChildProcess(test.arguments, test.events), nullptr);
        EXPECT_EQ(GetLastError(), test.error);
    }
}

}  // namespace
