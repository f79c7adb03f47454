#include "platform/kernel/processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/hresult.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/module/child_process_test_support.h"

namespace {

TEST(ProcessTest, HandleIsSignalledOnceTheProcessHasEnded) {
    haldor::testing::ChildProcess child({"cat"}, {.withInput = true});
    ASSERT_TRUE(child.started()) << child.why();
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child.pid()));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);

    child.CloseInput();
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    // Still signalled after the process has been reaped.
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(process));
}

TEST(ProcessTest, OwnProcessIsNotSignalled) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(getpid()));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(process));
}

TEST(ProcessTest, RefusesOtherRightsAndIdsThatNameNoProcess) {
    const struct {
        DWORD access;
        DWORD id;
        DWORD error;
    } cases[] = {
        {SYNCHRONIZE | 0x1, static_cast<DWORD>(getpid()), ERROR_ACCESS_DENIED},
        {SYNCHRONIZE, 0, ERROR_INVALID_PARAMETER},
        {SYNCHRONIZE, 0x7FFFFFFF, ERROR_INVALID_PARAMETER},
        {SYNCHRONIZE, 0x80000000, ERROR_INVALID_PARAMETER},
        {SYNCHRONIZE, 0xFFFFFFFF, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(OpenProcess(c.access, FALSE, c.id), nullptr) << c.id;
        EXPECT_EQ(GetLastError(), c.error) << c.id;
    }
}

}  // namespace
