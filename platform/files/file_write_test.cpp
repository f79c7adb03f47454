#include "platform/files/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

// Each write leaves exactly its own bytes, however long the file was before.
TEST(FileWriteTest, TheFileHoldsExactlyTheLastBytesWritten) {
    ScratchFolder folder;
    const std::u16string path = ScratchFolder::ModelPath(folder / "input.bin");
    for (const std::string& bytes : {std::string("a longer first content"), std::string("short", 5),
                                     std::string("\0x\0", 3), std::string()}) {
        ASSERT_EQ(WriteFileInPlace(path, bytes), S_OK);
        EXPECT_EQ(ScratchFolder::Read(folder / "input.bin"), bytes);
    }
    // In place: no temporary file is left beside it.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"input.bin"});
}

TEST(FileWriteTest, ANewFileIsItsUsersAloneAndAnOldOneKeepsItsMode) {
    ScratchFolder folder;
    const mode_t previous = umask(0);
    const HRESULT made = WriteFileInPlace(ScratchFolder::ModelPath(folder / "new"), "x");
    umask(previous);
    ASSERT_EQ(made, S_OK);
    EXPECT_EQ(ScratchFolder::PermissionsOf(folder / "new"), 0600u);

    ScratchFolder::Write(folder / "shared", "old");
    ASSERT_EQ(chmod((folder / "shared").c_str(), 0644), 0);
    ASSERT_EQ(WriteFileInPlace(ScratchFolder::ModelPath(folder / "shared"), "new"), S_OK);
    EXPECT_EQ(ScratchFolder::PermissionsOf(folder / "shared"), 0644u);
}

// What is at the path and is no regular file of the caller's is neither written through nor
// emptied: a link keeps its target whole, a FIFO does not block the write.
TEST(FileWriteTest, RefusesLinksFifosFoldersAndMissingFolders) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "target", "untouched");
    ASSERT_EQ(symlink((folder / "target").c_str(), (folder / "link").c_str()), 0);
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    const struct {
        std::filesystem::path path;
        HRESULT expected;
    } cases[] = {
        {folder / "link", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {folder / "fifo", HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)},
        {folder.path(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {folder / "missing" / "x", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(WriteFileInPlace(ScratchFolder::ModelPath(c.path), "bytes"), c.expected);
    }
    EXPECT_EQ(ScratchFolder::Read(folder / "target"), "untouched");
}

}  // namespace
}  // namespace haldor::files
