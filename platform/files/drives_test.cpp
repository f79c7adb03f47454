#include "platform/files/drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/files/drives_testing.h"

namespace {

class DrivesTest : public ::testing::Test {
protected:
    void TearDown() override { drives_testing::ResetDrives(); }
};

// The targets as one text with '|' in place of every NUL the list holds.
std::u16string ShowList(const WCHAR* buffer, DWORD count) {
    std::u16string shown(buffer, count);
    for (auto& ch : shown) {
        if (ch == 0) {
            ch = u'|';
        }
    }
    return shown;
}

TEST_F(DrivesTest, DefaultTableHasOnlyDriveC) {
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);
    WCHAR buffer[64];
    const DWORD count = QueryDosDeviceW(u"C:", buffer, 64);
    EXPECT_EQ(ShowList(buffer, count), u"\\Device\\HarddiskVolume1||");
}

TEST_F(DrivesTest, MaskFollowsTheTable) {
    ASSERT_TRUE(drives_testing::SetDrives(
        {{u'A', {u"\\Device\\Floppy0"}}, {u'D', {u"\\Device\\HarddiskVolume2"}}, {u'Z', {}}}));
    EXPECT_EQ(GetLogicalDrives(), (1u << 0) | (1u << 3) | (1u << 25));
    drives_testing::ResetDrives();
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);
}

TEST_F(DrivesTest, SeveralTargetsMakeOneList) {
    ASSERT_TRUE(drives_testing::SetDrives({{u'E', {u"\\Device\\A", u"\\??\\B"}}}));
    WCHAR buffer[32];
    const DWORD count = QueryDosDeviceW(u"e:", buffer, 32);
    EXPECT_EQ(count, 17u);
    EXPECT_EQ(ShowList(buffer, count), u"\\Device\\A|\\??\\B||");
}

TEST_F(DrivesTest, BufferOfExactlyTheNeededSizeIsEnough) {
    WCHAR buffer[64];
    const DWORD needed = QueryDosDeviceW(u"C:", buffer, 64);
    ASSERT_GT(needed, 0u);
    EXPECT_EQ(QueryDosDeviceW(u"C:", buffer, needed), needed);
    SetLastError(0);
    EXPECT_EQ(QueryDosDeviceW(u"C:", buffer, needed - 1), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(DrivesTest, FailuresSetTheLastError) {
    ASSERT_TRUE(drives_testing::SetDrives({{u'C', {u"\\Device\\HarddiskVolume1"}}, {u'F', {}}}));
    WCHAR buffer[64];
    struct Case {
        const WCHAR* name;
        WCHAR* buffer;
        DWORD error;
    };
    const Case cases[] = {
        {nullptr, buffer, ERROR_INVALID_PARAMETER}, {u"C:", nullptr, ERROR_INVALID_PARAMETER},
        {u"D:", buffer, ERROR_FILE_NOT_FOUND},  // not in the table
        {u"F:", buffer, ERROR_FILE_NOT_FOUND},  // in the table, no device
        {u"C:\\", buffer, ERROR_FILE_NOT_FOUND},    {u"C", buffer, ERROR_FILE_NOT_FOUND},
        {u"", buffer, ERROR_FILE_NOT_FOUND},        {u"1:", buffer, ERROR_FILE_NOT_FOUND},
        {u"CON", buffer, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(QueryDosDeviceW(c.name, c.buffer, 64), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(DrivesTest, BadTablesAreRefusedAndLeaveTheTable) {
    const std::vector<std::vector<drives_testing::Drive>> refused = {
        {{u'a', {u"\\Device\\X"}}},
        {{u'[', {u"\\Device\\X"}}},
        {{u'D', {u"\\Device\\X"}}, {u'D', {u"\\Device\\Y"}}},
        {{u'D', {std::u16string(u"\\Device\0X", 9)}}},
    };
    for (const auto& table : refused) {
        EXPECT_FALSE(drives_testing::SetDrives(table));
        EXPECT_EQ(GetLogicalDrives(), 1u << 2);
    }
}

}  // namespace
