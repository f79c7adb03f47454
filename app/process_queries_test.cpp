// The process checks over a table of fake processes.
#include "app/process_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/process_table_testing.h"

namespace {

using process_testing::FakeProcess;

class ProcessQueriesTest : public ::testing::Test {
protected:
    void TearDown() override { process_testing::ResetProcesses(); }
};

TEST_F(ProcessQueriesTest, ImageNamesMatchAsWholeFileNamesInAnyLetterCase) {
    process_testing::SetFakeProcesses({
        {.id = 10, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\MYCAM.EXE"},
        {.id = 11, .imagePath = u"\\Device\\HarddiskVolume1\\Apps\\Studio\\CAM.EXE"},
        {.id = 12, .imagePath = u"\\Device\\HarddiskVolume1\\other.exe", .alive = false},
        {.id = 13, .imagePath = u""},  // a process that does not tell its image
    });
    const struct {
        const WCHAR* name;
        bool running;
    } cases[] = {
        {u"cam.exe", true},
        {u"Cam.Exe", true},
        {u"\\cam.exe", true},
        {u"studio\\cam.exe", true},
        {u"mycam.exe", true},
        {u"ycam.exe", false},
        {u"other.exe", true},
        {u"missing.exe", false},
        {u"", false},
        {nullptr, false},
        {u"\\Device\\HarddiskVolume1\\Apps\\mycam.exe", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsProcessRunningByImageName(c.name), c.running)
            << (c.name != nullptr ? CStringA(CString(c.name)).GetString() : "null");
    }
}

TEST_F(ProcessQueriesTest, ANameDoesNotMatchThePathOfAnotherFileEndingTheSame) {
    process_testing::SetFakeProcesses({{.id = 10, .imagePath = u"\\Device\\X\\myskype.exe"}});
    EXPECT_FALSE(IsProcessRunningByImageName(u"skype.exe"));
    process_testing::SetFakeProcesses({{.id = 10, .imagePath = u"\\Device\\X\\SKYPE.exe"}});
    EXPECT_TRUE(IsProcessRunningByImageName(u"skype.exe"));
}

TEST_F(ProcessQueriesTest, ALongProcessListIsSearchedOnce) {
    // Many times the first enumeration buffer, with the one match last: every process is
    // opened and read once, so the search stays linear in the list.
    std::vector<FakeProcess> processes;
    constexpr DWORD kCount = 50000;
    processes.reserve(kCount);
    for (DWORD id = 1; id <= kCount; ++id) {
        processes.push_back({.id = id, .imagePath = u"\\Device\\X\\worker.exe"});
    }
    processes.back().imagePath = u"\\Device\\X\\Target.exe";
    process_testing::SetFakeProcesses(std::move(processes));
    EXPECT_TRUE(IsProcessRunningByImageName(u"target.exe"));
    EXPECT_FALSE(IsProcessRunningByImageName(u"absent.exe"));
}

TEST_F(ProcessQueriesTest, LivenessAndStartTimeNeedAnOpenedProcess) {
    process_testing::SetFakeProcesses({
        {.id = 20, .imagePath = u"\\Device\\X\\a.exe", .creationTime = {5, 6}},
        {.id = 21, .imagePath = u"\\Device\\X\\b.exe", .alive = false},
        // Only the limited query is granted: the start time is read through it.
        {.id = 22,
         .imagePath = u"\\Device\\X\\c.exe",
         .creationTime = {7, 8},
         .limitedQueryOnly = true},
    });
    bool alive = false;
    EXPECT_TRUE(IsProcessAlive(20, alive));
    EXPECT_TRUE(alive);
    EXPECT_TRUE(IsProcessAlive(21, alive));
    EXPECT_FALSE(alive);
    alive = true;
    EXPECT_FALSE(IsProcessAlive(99, alive));
    EXPECT_TRUE(alive);  // untouched

    FILETIME created{};
    EXPECT_TRUE(GetProcessStartTime(20, created));
    EXPECT_EQ(created.dwLowDateTime, 5u);
    EXPECT_EQ(created.dwHighDateTime, 6u);
    EXPECT_TRUE(GetProcessStartTime(22, created));
    EXPECT_EQ(created.dwLowDateTime, 7u);
    EXPECT_FALSE(GetProcessStartTime(99, created));

    CString path(u"kept");
    EXPECT_TRUE(GetProcessImagePath(22, path));
    EXPECT_EQ(path, CString(u"\\Device\\X\\c.exe"));
    path = u"stale";
    EXPECT_FALSE(GetProcessImagePath(99, path));
    EXPECT_TRUE(path.IsEmpty());
}

TEST_F(ProcessQueriesTest, ALongImagePathIsReadWhole) {
    std::u16string longPath(u"\\Device\\X\\");
    longPath.append(5000, u'd');  // past the first buffer
    longPath += u"\\tool.exe";
    process_testing::SetFakeProcesses({{.id = 30, .imagePath = longPath}});
    CString path;
    ASSERT_TRUE(GetProcessImagePath(30, path));
    EXPECT_EQ(path.str(), longPath);
    EXPECT_TRUE(IsProcessRunningByImageName(u"tool.exe"));
}

}  // namespace
