#include "platform/files/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace haldor::files {
namespace {

using environment::testing::ScopedVariable;

TEST(TemporaryFolderTest, APrivateFolderUnderTmpdirGoesWithEverythingInIt) {
    haldor::testing::TemporaryFolder base;
    const ScopedVariable tmpdir("TMPDIR", base.path().string());
    std::string made;
    {
        TemporaryFolder folder("fuzz-input-");
        ASSERT_EQ(folder.Made(), S_OK);
        made = folder.path();
        EXPECT_EQ(std::filesystem::path(made).parent_path(), base.path());
        EXPECT_EQ(std::filesystem::path(made).filename().string().rfind("fuzz-input-", 0), 0u);
        struct stat status {};
        ASSERT_EQ(stat(made.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);

        TemporaryFolder second("fuzz-input-");
        EXPECT_NE(second.path(), made);
        std::filesystem::create_directory(std::filesystem::path(made) / "inner");
        std::ofstream(std::filesystem::path(made) / "inner" / "file") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_TRUE(std::filesystem::is_empty(base.path()));
}

TEST(TemporaryFolderTest, OnlyAnAbsoluteTmpdirIsTaken) {
    const struct {
        std::optional<std::string> tmpdir;
        std::string folder;
    } cases[] = {
        {"/var/scratch", "/var/scratch"},
        {"relative/scratch", "/tmp"},
        {"", "/tmp"},
        {std::nullopt, "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir.value_or("(unset)"));
        const ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(TemporaryFilesFolder(), c.folder);
    }
}

TEST(TemporaryFolderTest, AFolderThatCannotBeMadeSaysWhy) {
    haldor::testing::TemporaryFolder base;
    const ScopedVariable tmpdir("TMPDIR", (base.path() / "missing").string());
    const TemporaryFolder folder("x-");
    EXPECT_EQ(folder.Made(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(folder.path().empty());
}

// A folder in a parent of the caller's choosing is named with the caller's prefix there; what a
// killed program left behind under its process id goes, while the folders of processes that
// run, and anything named otherwise, stay.
TEST(TemporaryFolderTest, FoldersOfEndedProcessesAreTidiedAway) {
    haldor::testing::TemporaryFolder base;
    const std::string parent = base.path().string();
    const TemporaryFolder own(parent, "profile-" + std::to_string(getpid()) + "-");
    ASSERT_EQ(own.Made(), S_OK);
    EXPECT_EQ(std::filesystem::path(own.path()).parent_path(), base.path());
    // Process ids are below 2^22 on Linux: this one never runs.
    const std::filesystem::path stale = base.path() / "profile-4194305-abc";
    std::filesystem::create_directories(stale / "Default");
    std::ofstream(stale / "Default" / "Cookies") << "x";
    const std::filesystem::path unrelated = base.path() / "profile-notanumber";
    std::filesystem::create_directory(unrelated);

    RemoveFoldersOfEndedProcesses(parent, "profile-");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(own.path()));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

}  // namespace
}  // namespace haldor::files
