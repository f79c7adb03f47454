#include "platform/files/file_append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

TEST(FileAppendTest, CreatesAMissingFileAndAddsToAnExistingOne) {
    ScratchFolder folder;
    const std::u16string path = ScratchFolder::ModelPath(folder / "run.log");
    {
        kernel::UniqueFd file;
        ASSERT_EQ(OpenFileForAppending(path, &file), S_OK);
        EXPECT_TRUE(AppendToFile(file, "first\n", 6));
    }
    kernel::UniqueFd again;
    ASSERT_EQ(OpenFileForAppending(path, &again), S_OK);
    EXPECT_TRUE(AppendToFile(again, "second\n", 7));
    EXPECT_EQ(ScratchFolder::Read(folder / "run.log"), "first\nsecond\n");
}

// A log holds what the program did: a new one is its user's alone, whatever the umask.
TEST(FileAppendTest, ANewFileIsReadableByItsUserAlone) {
    ScratchFolder folder;
    const mode_t previous = umask(0);
    kernel::UniqueFd file;
    const HRESULT opened =
        OpenFileForAppending(ScratchFolder::ModelPath(folder / "new.log"), &file);
    umask(previous);
    ASSERT_EQ(opened, S_OK);
    struct stat status {};
    ASSERT_EQ(fstat(file.get(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// A link planted at the log's name, to a file that exists or to none, is not followed: the log
// never lands somewhere else.
TEST(FileAppendTest, ALinkAtThePathIsNotFollowed) {
    ScratchFolder folder;
    const auto target = folder / "elsewhere";
    ScratchFolder::Write(target, "untouched");
    const auto toFile = folder / "to-file.log";
    const auto toNothing = folder / "to-nothing.log";
    ASSERT_EQ(symlink(target.c_str(), toFile.c_str()), 0);
    ASSERT_EQ(symlink((folder / "missing").c_str(), toNothing.c_str()), 0);
    for (const auto& link : {toFile, toNothing}) {
        kernel::UniqueFd file;
        EXPECT_EQ(OpenFileForAppending(ScratchFolder::ModelPath(link), &file),
                  HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
        EXPECT_FALSE(file.valid());
    }
    EXPECT_EQ(ScratchFolder::Read(target), "untouched");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(FileAppendTest, RefusesWhatIsNoWritableRegularFile) {
    ScratchFolder folder;
    const auto fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::u16string path;
        HRESULT expected;
    } cases[] = {
        {ScratchFolder::ModelPath(folder / "missing" / "x.log"),
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {ScratchFolder::ModelPath(folder.path()), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        // A FIFO without a reader: a blocking open would never return.
        {ScratchFolder::ModelPath(fifo), HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)},
        {u"", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        kernel::UniqueFd file;
        EXPECT_EQ(OpenFileForAppending(c.path, &file), c.expected);
        EXPECT_FALSE(file.valid());
    }
}

}  // namespace
}  // namespace haldor::files
