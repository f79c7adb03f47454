#include "platform/environment/system_folders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SystemFoldersTest : public ::testing::Test {
protected:
    void TearDown() override { system_folders_testing::ResetWindowsFolder(); }
};

TEST_F(SystemFoldersTest, AnswersTheWindowsFolderAndOnlyIt) {
    WCHAR path[260] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), u"C:\\Windows");
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x001a, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, nullptr),
              E_INVALIDARG);
}

TEST_F(SystemFoldersTest, FollowsTheTestValueAndFailsWhenItIsUnknownOrTooLong) {
    WCHAR path[260] = {};
    system_folders_testing::SetWindowsFolder(u"D:\\WinNT\\");
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), u"D:\\WinNT\\");
    system_folders_testing::SetWindowsFolder(std::nullopt);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    system_folders_testing::SetWindowsFolder(std::u16string(300, u'a'));
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, path),
              E_INVALIDARG);
}

}  // namespace
