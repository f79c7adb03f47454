#include "platform/files/protected_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files/file_read.h"
#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

// A protected folder "safe" with one protected file "good.pem", and the unprotected kinds of
// each beside them.
class ProtectedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFolder("safe", 0755);
        MakeFile("safe/good.pem", 0644);
        MakeFile("safe/group.pem", 0664);
        MakeFile("safe/all.pem", 0666);
        std::filesystem::create_symlink(m_scratch / "safe/good.pem", m_scratch / "safe/link.pem");
        mkfifo((m_scratch / "safe/fifo.pem").c_str(), 0600);
        MakeFolder("safe/inner", 0755);
        MakeFolder("group", 0775);
        MakeFolder("all", 0777);
        std::filesystem::create_directory_symlink(m_scratch / "safe", m_scratch / "linked");
        MakeFile("plain", 0644);
    }

    void MakeFolder(const std::string& name, mode_t mode) {
        std::filesystem::create_directory(m_scratch / name);
        chmod((m_scratch / name).c_str(), mode);
    }
    void MakeFile(const std::string& name, mode_t mode) {
        ScratchFolder::Write(m_scratch / name, "contents of " + name);
        chmod((m_scratch / name).c_str(), mode);
    }
    std::string Path(const std::string& name) const { return (m_scratch / name).string(); }

    ScratchFolder m_scratch;
};

TEST_F(ProtectedFilesTest, OpensOnlyFoldersNobodyElseMayChange) {
    const struct {
        const char* name;
        DWORD error;
    } cases[] = {
        {"safe", ERROR_SUCCESS},
        {"group", ERROR_ACCESS_DENIED},
        {"all", ERROR_ACCESS_DENIED},
        {"linked", ERROR_ACCESS_DENIED},  // a link to a protected folder
        {"plain", ERROR_PATH_NOT_FOUND},
        {"missing", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        kernel::UniqueFd folder;
        EXPECT_EQ(OpenProtectedFolder(Path(c.name), &folder), c.error) << c.name;
        EXPECT_EQ(folder.valid(), c.error == ERROR_SUCCESS) << c.name;
    }
}

TEST_F(ProtectedFilesTest, OpensOnlyRegularFilesNobodyElseMayChange) {
    kernel::UniqueFd folder;
    ASSERT_EQ(OpenProtectedFolder(Path("safe"), &folder), ERROR_SUCCESS);
    const struct {
        const char* name;
        DWORD error;
    } cases[] = {
        {"good.pem", ERROR_SUCCESS},
        {"group.pem", ERROR_ACCESS_DENIED},
        {"all.pem", ERROR_ACCESS_DENIED},
        {"link.pem", ERROR_ACCESS_DENIED},  // a link to a protected file
        {"fifo.pem", ERROR_BAD_FILE_TYPE},  // refused without waiting for a writer
        {"inner", ERROR_ACCESS_DENIED},
        {"missing.pem", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        kernel::UniqueFd file;
        EXPECT_EQ(OpenProtectedFile(folder, c.name, &file), c.error) << c.name;
        EXPECT_EQ(file.valid(), c.error == ERROR_SUCCESS) << c.name;
    }
    kernel::UniqueFd file;
    ASSERT_EQ(OpenProtectedFile(folder, "good.pem", &file), ERROR_SUCCESS);
    std::string contents;
    EXPECT_EQ(ReadWholeOpenFile(file, 1024, &contents), S_OK);
    EXPECT_EQ(contents, "contents of safe/good.pem");
}

TEST_F(ProtectedFilesTest, ListsTheFolderThatWasChecked) {
    kernel::UniqueFd folder;
    ASSERT_EQ(OpenProtectedFolder(Path("safe"), &folder), ERROR_SUCCESS);
    // The name now leads elsewhere; the listing is still of the folder that was checked.
    std::filesystem::rename(m_scratch / "safe", m_scratch / "moved");
    MakeFolder("safe", 0755);
    MakeFile("safe/planted.pem", 0644);

    std::set<std::string> names;
    EXPECT_EQ(
        ForEachProtectedFolderEntry(folder, [&](const std::string& name) { names.insert(name); }),
        ERROR_SUCCESS);
    EXPECT_EQ(names, (std::set<std::string>{"good.pem", "group.pem", "all.pem", "link.pem",
                                            "fifo.pem", "inner"}));
}

}  // namespace
}  // namespace haldor::files
