#include "platform/module/process_start.h"

#include <gtest/gtest.h>

#include "platform/clock/test_watchdog.h"
#include "platform/files/file_test_support.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::files::testing::ScratchFolder;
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
