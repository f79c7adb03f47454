#include "platform/files/folder_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_test_support.h"

namespace {

using haldor::files::FolderIdentity;
using haldor::files::InspectPath;
using haldor::files::ListFolderNames;
using haldor::files::PathKind;
using haldor::files::testing::ScratchFolder;

TEST(InspectPath, LinksToFoldersAreToldApartFromFoldersAndLinksToFilesAreFiles) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "clip.mp4", "x");
    std::filesystem::create_directory(folder / "clips");
    std::filesystem::create_directory_symlink(folder / "clips", folder / "clips link");
    std::filesystem::create_symlink(folder / "clip.mp4", folder / "clip link");
    std::filesystem::create_symlink(folder / "gone", folder / "dangling");

    FolderIdentity first;
    FolderIdentity again;
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "clips"), &first), PathKind::kFolder);
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "clips") + u"\\.", &again),
              PathKind::kFolder);
    EXPECT_FALSE(first < again || again < first) << "one folder, one identity";
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "clips link"), nullptr),
              PathKind::kLinkToFolder);
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "clip.mp4"), nullptr), PathKind::kFile);
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "clip link"), nullptr),
              PathKind::kFile);
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "dangling"), nullptr),
              PathKind::kMissing);
    EXPECT_EQ(InspectPath(ScratchFolder::ModelPath(folder / "missing"), nullptr),
              PathKind::kMissing);
    EXPECT_EQ(InspectPath(u"C:\\clips", nullptr), PathKind::kMissing);
}

TEST(ListFolderNames, NamesWithoutDotsUpToTheLimit) {
    ScratchFolder folder;
    for (int i = 0; i < 5; ++i) {
        ScratchFolder::Write(folder / ("f" + std::to_string(i)), "x");
    }
    std::vector<std::u16string> names;
    ASSERT_EQ(ListFolderNames(ScratchFolder::ModelPath(folder.path()), 100, &names), S_OK);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"f0", u"f1", u"f2", u"f3", u"f4"}));
    ASSERT_EQ(ListFolderNames(ScratchFolder::ModelPath(folder.path()), 3, &names), S_OK);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(ListFolderNames(ScratchFolder::ModelPath(folder / "f0"), 3, &names), E_FAIL);
    EXPECT_TRUE(names.empty());
}

}  // namespace
