#include "platform/module/executable_folder.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/module/executable_folder_testing.h"
#include "platform/text/convert.h"

namespace {

class ExecutableFolderTest : public ::testing::Test {
protected:
    void TearDown() override { module_testing::ResetExecutableFolder(); }
};

// The folder of this test program as the shell that started it named it.
std::u16string InvokedProgramFolder() {
    return Utf8ToUtf16(std::filesystem::canonical(program_invocation_name).parent_path().string());
}

TEST_F(ExecutableFolderTest, IsTheFolderOfTheRunningProgramWithoutTrailingSeparator) {
    const std::u16string folder = GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), u'/');
    EXPECT_NE(folder.back(), u'/');
    EXPECT_EQ(folder, InvokedProgramFolder());
}

TEST_F(ExecutableFolderTest, FileNameIsTheRunningProgramsAndStaysWhenTheFolderMoves) {
    const std::u16string name =
        Utf8ToUtf16(std::filesystem::canonical(program_invocation_name).filename().string());
    EXPECT_EQ(GetExecutableFileName(), name);
    module_testing::SetExecutableFolder(u"/srv/fixture");
    EXPECT_EQ(GetExecutableFileName(), name);
}

TEST_F(ExecutableFolderTest, TestsCanPointItElsewhereAndBack) {
    const std::u16string real = GetExecutableFolder();
    module_testing::SetExecutableFolder(u"/srv/fixture");
    EXPECT_EQ(GetExecutableFolder(), u"/srv/fixture");
    module_testing::ResetExecutableFolder();
    EXPECT_EQ(GetExecutableFolder(), real);
}

}  // namespace
