#include "platform/files/resolved_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::files::PathEntryExists;
using haldor::files::ResolveFolderPath;

std::u16string Wide(const std::filesystem::path& path) {
    return Utf8ToUtf16(path.string());
}

TEST(ResolvedPathTest, LinksAndDotsAreResolvedAndOnlyFoldersAnswer) {
    const haldor::testing::TemporaryFolder root;
    const std::filesystem::path real = std::filesystem::canonical(root.path());
    std::filesystem::create_directories(real / "a" / "b");
    std::filesystem::create_directory_symlink(real / "a" / "b", real / "link");
    std::ofstream(real / "file") << "x";

    std::u16string resolved;
    ASSERT_EQ(ResolveFolderPath(Wide(real / "link"), &resolved), S_OK);
    EXPECT_EQ(resolved, Wide(real / "a" / "b"));
    ASSERT_EQ(ResolveFolderPath(Wide(real / "a" / "b" / ".." / ".." / "a") + u"\\b\\", &resolved),
              S_OK);
    EXPECT_EQ(resolved, Wide(real / "a" / "b"));
    for (const std::u16string& refused :
         {Wide(real / "file"), Wide(real / "missing"), std::u16string(u"C:\\x")}) {
        EXPECT_TRUE(FAILED(ResolveFolderPath(refused, &resolved))) << Utf16ToUtf8(refused);
    }
}

TEST(ResolvedPathTest, AnyEntryExistsAlsoALinkToNothing) {
    const haldor::testing::TemporaryFolder root;
    std::filesystem::create_symlink(root.path() / "nowhere", root.path() / "dangling");
    std::ofstream(root.path() / "file") << "x";
    EXPECT_TRUE(PathEntryExists(Wide(root.path() / "dangling")));
    EXPECT_TRUE(PathEntryExists(Wide(root.path() / "file")));
    EXPECT_TRUE(PathEntryExists(Wide(root.path())));
    EXPECT_FALSE(PathEntryExists(Wide(root.path() / "nowhere")));
}

TEST(ResolvedPathTest, OnlyALinkIsALink) {
    const haldor::testing::TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    std::filesystem::create_symlink(root.path() / "file", root.path() / "link");
    std::filesystem::create_symlink(root.path() / "nowhere", root.path() / "dangling");
    EXPECT_TRUE(haldor::files::IsSymbolicLink(Wide(root.path() / "link")));
    EXPECT_TRUE(haldor::files::IsSymbolicLink(Wide(root.path() / "dangling")));
    EXPECT_FALSE(haldor::files::IsSymbolicLink(Wide(root.path() / "file")));
    EXPECT_FALSE(haldor::files::IsSymbolicLink(Wide(root.path())));
    EXPECT_FALSE(haldor::files::IsSymbolicLink(Wide(root.path() / "nowhere")));
}

}  // namespace
