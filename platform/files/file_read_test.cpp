#include "platform/files/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

TEST(FileReadTest, ReadsWholeFilesUpToTheCap) {
    ScratchFolder folder;
    // Longer than one growth step of the read buffer, so the cap is checked across reads.
    const std::string content(200000, 'x');
    ScratchFolder::Write(folder / "f.bin", content);
    const std::u16string path = ScratchFolder::ModelPath(folder / "f.bin");

    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, content.size(), &bytes), S_OK);
    EXPECT_EQ(bytes, content);
    EXPECT_EQ(ReadWholeFile(path, content.size() - 1, &bytes),
              HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(bytes.empty());

    std::vector<BYTE> raw;
    raw.reserve(300000);
    EXPECT_EQ(ReadWholeFile(path, content.size(), &raw), S_OK);
    EXPECT_EQ(std::string(raw.begin(), raw.end()), content);
    EXPECT_EQ(ReadWholeFile(path, 10, &raw), HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(raw.empty());
    EXPECT_GE(raw.capacity(), 300000u) << "a failed read gives the caller's storage back";

    // Room that is not cleared first holds exactly the file too, and nothing after it.
    ReadBytes uncleared(500000, 'y');
    EXPECT_EQ(ReadWholeFile(path, content.size(), &uncleared), S_OK);
    EXPECT_EQ(std::string(uncleared.begin(), uncleared.end()), content);
    EXPECT_EQ(ReadWholeFile(path, 10, &uncleared), HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(uncleared.empty());

    ScratchFolder::Write(folder / "empty", "");
    EXPECT_EQ(ReadWholeFile(ScratchFolder::ModelPath(folder / "empty"), 0, &bytes), S_OK);
    EXPECT_TRUE(bytes.empty());
}

// A head is as much of the file as asked for, or the whole of a shorter one; a file far larger
// than the head is not read beyond it.
TEST(FileReadTest, ReadsTheHeadOfAFileWhateverItsSize) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "long", std::string(4 << 20, 'a') + "tail");
    ScratchFolder::Write(folder / "short", "abc");
    std::vector<BYTE> bytes;
    ASSERT_EQ(ReadFileHead(ScratchFolder::ModelPath(folder / "long"), 5, &bytes), S_OK);
    EXPECT_EQ(bytes, std::vector<BYTE>(5, 'a'));
    ASSERT_EQ(ReadFileHead(ScratchFolder::ModelPath(folder / "short"), 5, &bytes), S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    ASSERT_EQ(ReadFileHead(ScratchFolder::ModelPath(folder / "short"), 0, &bytes), S_OK);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadFileHead(ScratchFolder::ModelPath(folder / "none"), 5, &bytes),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ReadFileHead(ScratchFolder::ModelPath(folder.path()), 5, &bytes) < 0, true);
}

TEST(FileReadTest, TakesModelPathsWithEitherSeparator) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "sub");
    ScratchFolder::Write(folder / "sub" / "f.xml", "<a/>");
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(ScratchFolder::ModelPath(folder.path()) + u"\\sub\\f.xml", 100, &bytes),
              S_OK);
    EXPECT_EQ(bytes, "<a/>");
}

// A file so large that reading it, or allocating room for it, would show: the size it reports
// is refused before either happens.
TEST(FileReadTest, FileOverTheCapIsRefusedWithoutReadingIt) {
    ScratchFolder folder;
    const auto path = folder / "huge.bin";
    ScratchFolder::Write(path, "");
    ASSERT_EQ(truncate(path.c_str(), off_t{64} << 30), 0);  // sparse: no disk space taken
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(ScratchFolder::ModelPath(path), 1 << 20, &bytes),
              HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(bytes.empty());
}

// Kernel files report a size of 0 and hold more: the cap still bounds what is read.
TEST(FileReadTest, CapHoldsForFilesThatHoldMoreThanTheyReport) {
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(u"/proc/self/status", 16, &bytes),
              HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(ReadWholeFile(u"/proc/self/status", 1 << 20, &bytes), S_OK);
    EXPECT_EQ(bytes.rfind("Name:", 0), 0u);
    // Read in steps that grow the room: what was read before each step is kept.
    ReadBytes grown;
    ASSERT_EQ(ReadWholeFile(u"/proc/self/status", 1 << 20, &grown), S_OK);
    EXPECT_EQ(std::string(grown.begin(), grown.begin() + 5), "Name:");
    EXPECT_NE(std::string(grown.begin(), grown.end()).find("\nVmPeak:"), std::string::npos);
}

TEST(FileReadTest, OnlyRegularFilesAreOpened) {
    ScratchFolder folder;
    const auto fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ScratchFolder::Write(folder / "file", "x");
    const std::u16string base = ScratchFolder::ModelPath(folder.path());
    const struct {
        std::u16string path;
        DWORD error;
    } cases[] = {
        // A FIFO without a writer: a blocking open would never return.
        {base + u"/fifo", ERROR_BAD_FILE_TYPE},
        // A device: endless bytes.
        {u"/dev/zero", ERROR_BAD_FILE_TYPE},
        {base, ERROR_ACCESS_DENIED},
        {base + u"/missing", ERROR_FILE_NOT_FOUND},
        {base + u"/file/below", ERROR_PATH_NOT_FOUND},
        {u"C:\\Users\\x\\file", ERROR_PATH_NOT_FOUND},
        {u"\\\\server\\share\\file", ERROR_BAD_NETPATH},
        {base + std::u16string(1, u'\0') + u"/file", ERROR_INVALID_NAME},
        {u"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        kernel::UniqueFd file(dup(0));
        EXPECT_EQ(OpenRegularFileForReading(c.path, &file), HRESULT_FROM_WIN32(c.error))
            << Utf16ToUtf8(c.path);
        EXPECT_FALSE(file.valid());
        std::string bytes = "old";
        EXPECT_EQ(ReadWholeFile(c.path, 1 << 20, &bytes), HRESULT_FROM_WIN32(c.error))
            << Utf16ToUtf8(c.path);
        EXPECT_TRUE(bytes.empty());
    }
    kernel::UniqueFd file;
    EXPECT_EQ(OpenRegularFileForReading(base + u"\\file", &file), S_OK);
    EXPECT_TRUE(file.valid());
}

}  // namespace
}  // namespace haldor::files
