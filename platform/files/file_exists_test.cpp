#include "platform/files/file_exists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/file_test_support.h"

namespace {

using haldor::files::FileExists;
using haldor::files::FolderExists;
using haldor::files::testing::ScratchFolder;

TEST(FileExists, OnlyAnExistingEntryThatIsNoFolder) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "page.html", "<p/>");
    std::filesystem::create_directory(folder / "pages");
    EXPECT_TRUE(FileExists(ScratchFolder::ModelPath(folder / "page.html")));
    EXPECT_FALSE(FileExists(ScratchFolder::ModelPath(folder / "pages")));
    EXPECT_FALSE(FileExists(ScratchFolder::ModelPath(folder / "missing.html")));
    EXPECT_FALSE(FileExists(u"C:\\page.html"));
    EXPECT_FALSE(FileExists(u""));
}

TEST(FolderExists, OnlyAnExistingFolder) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "page.html", "<p/>");
    std::filesystem::create_directory(folder / "pages");
    EXPECT_TRUE(FolderExists(ScratchFolder::ModelPath(folder / "pages")));
    EXPECT_FALSE(FolderExists(ScratchFolder::ModelPath(folder / "page.html")));
    EXPECT_FALSE(FolderExists(ScratchFolder::ModelPath(folder / "missing")));
    EXPECT_FALSE(FolderExists(u""));
}

}  // namespace
