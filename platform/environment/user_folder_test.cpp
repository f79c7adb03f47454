#include "platform/environment/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/base/hresult.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace {

using haldor::environment::CreateUserFolder;
using haldor::environment::UserFolderPath;
using haldor::environment::testing::ScopedVariable;
using haldor::testing::TemporaryFolder;

TEST(UserFolderTest, PathFollowsHaldorHomeThenXdgConfigHomeThenHome) {
    const struct {
        std::optional<std::string> haldorHome;
        std::optional<std::string> xdgConfigHome;
        std::string expected;
    } cases[] = {
        {"/h/state", "/x", "/h/state"},
        {"", "/x", "/x/haldor"},
        {std::nullopt, "/x", "/x/haldor"},
        {std::nullopt, "relative/x", "/home/me/.config/haldor"},
        {std::nullopt, "", "/home/me/.config/haldor"},
        {std::nullopt, std::nullopt, "/home/me/.config/haldor"},
    };
    ScopedVariable home("HOME", "/home/me");
    for (const auto& c : cases) {
        ScopedVariable haldorHome("HALDOR_HOME", c.haldorHome);
        ScopedVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(UserFolderPath(), c.expected)
            << c.haldorHome.value_or("(unset)") << ", " << c.xdgConfigHome.value_or("(unset)");
    }
}

TEST(UserFolderTest, DownloadsFolderFollowsXdgDownloadDirThenHome) {
    ScopedVariable home("HOME", "/home/me");
    const struct {
        std::optional<std::string> xdgDownloadDir;
        std::string expected;
    } cases[] = {
        {"/data/dl", "/data/dl"},
        {"relative/dl", "/home/me/Downloads"},
        {"", "/home/me/Downloads"},
        {std::nullopt, "/home/me/Downloads"},
    };
    for (const auto& c : cases) {
        ScopedVariable downloads("XDG_DOWNLOAD_DIR", c.xdgDownloadDir);
        EXPECT_EQ(haldor::environment::UserDownloadsFolderPath(), c.expected)
            << c.xdgDownloadDir.value_or("(unset)");
    }
}

TEST(UserFolderTest, CreateMakesEveryMissingFolderPrivate) {
    TemporaryFolder root;
    const std::filesystem::path wanted = root.path() / "config" / "haldor";
    ScopedVariable haldorHome("HALDOR_HOME", wanted.string());

    std::string folder;
    ASSERT_EQ(CreateUserFolder(&folder), ERROR_SUCCESS);
    EXPECT_EQ(folder, wanted.string());
    for (const auto& path : {wanted.parent_path(), wanted}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << path;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
    // A second call finds it there.
    EXPECT_EQ(CreateUserFolder(&folder), ERROR_SUCCESS);
}

TEST(UserFolderTest, CreateFailsWhenAFileIsInTheWay) {
    TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    ScopedVariable haldorHome("HALDOR_HOME", (root.path() / "file" / "haldor").string());
    std::string folder = "untouched";
    EXPECT_EQ(CreateUserFolder(&folder), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(folder, "untouched");
}

}  // namespace
