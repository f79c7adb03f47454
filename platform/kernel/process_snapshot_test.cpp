#include "platform/kernel/process_snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process_table_testing.h"

namespace {

struct WalkedEntry {
    DWORD id;
    DWORD parentId;
    std::u16string exeFile;
    bool operator==(const WalkedEntry&) const = default;
};

std::vector<WalkedEntry> WalkAll(HANDLE snapshot) {
    std::vector<WalkedEntry> walked;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        walked.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    }
    return walked;
}

class ProcessSnapshotTest : public ::testing::Test {
protected:
    void TearDown() override { process_testing::ResetProcesses(); }
};

TEST_F(ProcessSnapshotTest, ListsFakeProcessesWithParentsAndFileNames) {
    process_testing::SetFakeProcesses({
        {.id = 10, .imagePath = u"\\Device\\HarddiskVolume1\\games\\launcher.exe"},
        {.id = 11, .imagePath = u"\\Device\\HarddiskVolume1\\games\\game.exe", .parentId = 10},
        {.id = 12, .imagePath = u"", .parentId = 99},
    });
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    const std::vector<WalkedEntry> expected = {
        {10, 0, u"launcher.exe"}, {11, 10, u"game.exe"}, {12, 99, u""}};
    EXPECT_EQ(WalkAll(snapshot), expected);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    // The first entry starts the walk again.
    EXPECT_EQ(WalkAll(snapshot), expected);
    EXPECT_TRUE(CloseHandle(snapshot));
}

TEST_F(ProcessSnapshotTest, TheOwnProcessIsListedUnderItsParent) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    bool found = false;
    for (const WalkedEntry& entry : WalkAll(snapshot)) {
        if (entry.id == static_cast<DWORD>(getpid())) {
            found = true;
            EXPECT_EQ(entry.parentId, static_cast<DWORD>(getppid()));
            EXPECT_EQ(entry.exeFile, u"platform_kernel_test");
        }
    }
    EXPECT_TRUE(found);
    CloseHandle(snapshot);
}

TEST_F(ProcessSnapshotTest, RefusesOtherFlagsWrongSizesAndOtherHandles) {
    EXPECT_EQ(CreateToolhelp32Snapshot(0x8, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry) - 1;
    EXPECT_FALSE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
    CloseHandle(snapshot);

    entry.dwSize = sizeof(entry);
    EXPECT_FALSE(Process32FirstW(GetCurrentProcess(), &entry));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
