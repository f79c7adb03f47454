#include "platform/files/file_move.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

dev_t DeviceOf(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// A file moves to a free name; a taken name keeps both files as they were.
TEST(FileMoveTest, AFileMovesOnlyToAFreeName) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "part", "data");
    ScratchFolder::Write(folder / "taken", "mine");
    EXPECT_EQ(MoveFileTo((folder / "part").string(), ScratchFolder::ModelPath(folder / "taken")),
              HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    EXPECT_EQ(ScratchFolder::Read(folder / "taken"), "mine");
    EXPECT_EQ(ScratchFolder::Read(folder / "part"), "data");

    EXPECT_EQ(MoveFileTo((folder / "part").string(), ScratchFolder::ModelPath(folder / "x.bin")),
              S_OK);
    EXPECT_EQ(ScratchFolder::Read(folder / "x.bin"), "data");
    EXPECT_FALSE(std::filesystem::exists(folder / "part"));
    EXPECT_EQ(MoveFileTo((folder / "gone").string(), ScratchFolder::ModelPath(folder / "y")),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

// Between file systems the file is copied whole and the original goes.
TEST(FileMoveTest, AFileMovesToAnotherFileSystem) {
    ScratchFolder folder;
    const std::filesystem::path memory = "/dev/shm";
    if (!std::filesystem::is_directory(memory) || DeviceOf(memory) == DeviceOf(folder.path())) {
        GTEST_SKIP() << "no second file system to move to";
    }
    const std::filesystem::path from = memory / ("haldor-move-test-" + std::to_string(getpid()));
    const std::string content(300000, 'z');
    ScratchFolder::Write(from, content);
    EXPECT_EQ(MoveFileTo(from.string(), ScratchFolder::ModelPath(folder / "moved")), S_OK);
    EXPECT_EQ(ScratchFolder::Read(folder / "moved"), content);
    EXPECT_FALSE(std::filesystem::exists(from));
}

}  // namespace
}  // namespace haldor::files
