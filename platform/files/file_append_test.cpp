#include "platform/files/file_append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
