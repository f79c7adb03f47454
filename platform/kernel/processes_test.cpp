#include "platform/kernel/processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process_table_testing.h"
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
        {PROCESS_QUERY_LIMITED_INFORMATION | 0x10, static_cast<DWORD>(getpid()),
         ERROR_ACCESS_DENIED},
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

// ---- What the system tells of a process ----

std::vector<DWORD> AllProcessIds() {
    std::vector<DWORD> ids(16);
    DWORD returned = 0;
    // A buffer filled to the end may have been too small: enumerate again into a larger one.
    while (
        K32EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &returned) &&
        returned == ids.size() * sizeof(DWORD)) {
        ids.resize(ids.size() * 2);
    }
    ids.resize(returned / sizeof(DWORD));
    return ids;
}

std::u16string ImagePathOf(HANDLE process) {
    WCHAR buffer[4096];
    const DWORD length = K32GetProcessImageFileNameW(process, buffer, 4096);
    return std::u16string(buffer, length);
}

TEST(ProcessTest, TheOwnProcessIsListedWithItsImageAndCreationTime) {
    const DWORD self = static_cast<DWORD>(getpid());
    const std::vector<DWORD> ids = AllProcessIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), self), ids.end());

    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, self);
    ASSERT_NE(process, nullptr);
    const std::u16string path = ImagePathOf(process);
    EXPECT_TRUE(path.starts_with(u"\\Device\\HarddiskVolume1\\")) << path.size();
    EXPECT_TRUE(path.ends_with(u"\\platform_kernel_test")) << path.size();

    FILETIME created{}, exited{1, 1}, now{};
    ASSERT_TRUE(GetProcessTimes(process, &created, &exited, nullptr, nullptr));
    GetSystemTimeAsFileTime(&now);
    const auto units = [](FILETIME t) {
        return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime;
    };
    // Started after 2020 and not in the future (boot time is told in whole seconds).
    EXPECT_GT(units(created), 132223104000000000ull);
    EXPECT_LE(units(created), units(now) + 10000000ull);
    EXPECT_EQ(units(exited), 0u);
    EXPECT_TRUE(CloseHandle(process));
}

class FakeProcessTest : public ::testing::Test {
protected:
    void TearDown() override { process_testing::ResetProcesses(); }
};

TEST_F(FakeProcessTest, FakeProcessesReplaceTheSystemsList) {
    process_testing::SetFakeProcesses({
        {.id = 40, .imagePath = u"\\Device\\HarddiskVolume1\\bin\\a.exe", .creationTime = {7, 8}},
        {.id = 41, .imagePath = u"", .alive = false},
        {.id = 42, .imagePath = u"\\Device\\HarddiskVolume1\\b.exe", .limitedQueryOnly = true},
    });
    EXPECT_EQ(AllProcessIds(), (std::vector<DWORD>{40, 41, 42}));
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(getpid())), nullptr);

    HANDLE a = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, 40);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ImagePathOf(a), u"\\Device\\HarddiskVolume1\\bin\\a.exe");
    FILETIME created{};
    ASSERT_TRUE(GetProcessTimes(a, &created, nullptr, nullptr, nullptr));
    EXPECT_EQ(created.dwLowDateTime, 7u);
    EXPECT_EQ(created.dwHighDateTime, 8u);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);

    HANDLE ended = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 41);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(WaitForSingleObject(ended, 0), WAIT_OBJECT_0);
    WCHAR path[8];
    EXPECT_EQ(K32GetProcessImageFileNameW(ended, path, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 42), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE limited = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 42);
    EXPECT_NE(limited, nullptr);

    for (HANDLE handle : {a, ended, limited}) {
        EXPECT_TRUE(CloseHandle(handle));
    }
}

TEST_F(FakeProcessTest, QueriesNeedAQueryHandleAndRoomForThePath) {
    process_testing::SetFakeProcesses({{.id = 9, .imagePath = u"\\Device\\X\\app"}});
    HANDLE waitOnly = OpenProcess(SYNCHRONIZE, FALSE, 9);
    HANDLE query = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 9);
    ASSERT_NE(waitOnly, nullptr);
    ASSERT_NE(query, nullptr);
    WCHAR buffer[32];
    EXPECT_EQ(K32GetProcessImageFileNameW(waitOnly, buffer, 32), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    FILETIME created{};
    EXPECT_FALSE(GetProcessTimes(waitOnly, &created, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // "\Device\X\app" is 13 characters: 14 with its NUL fit, 13 do not.
    EXPECT_EQ(K32GetProcessImageFileNameW(query, buffer, 13), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(K32GetProcessImageFileNameW(query, buffer, 14), 13u);
    EXPECT_EQ(std::u16string(buffer), u"\\Device\\X\\app");

    DWORD ids[1];
    DWORD returned = 0;
    EXPECT_FALSE(K32EnumProcesses(nullptr, 4, &returned));
    EXPECT_TRUE(K32EnumProcesses(ids, 2, &returned));
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(CloseHandle(waitOnly));
    EXPECT_TRUE(CloseHandle(query));
}

}  // namespace
