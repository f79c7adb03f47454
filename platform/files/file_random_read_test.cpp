#include "platform/files/file_random_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

TEST(RandomReadFileTest, ReadsAtOffsetsAndEndsAtTheFileEnd) {
    ScratchFolder folder;
    std::string content;
    for (int i = 0; i < 1000; ++i) {
        content += static_cast<char>(i % 251);
    }
    ScratchFolder::Write(folder / "media", content);
    RandomReadFile file;
    ASSERT_EQ(file.Open(ScratchFolder::ModelPath(folder / "media")), S_OK);
    EXPECT_EQ(file.Size(), content.size());

    char buffer[16];
    std::size_t read = 0;
    // Backwards after forwards: each read stands at its own offset.
    ASSERT_EQ(file.ReadAt(900, buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), content.substr(900, 16));
    ASSERT_EQ(file.ReadAt(10, buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), content.substr(10, 16));
    ASSERT_EQ(file.ReadAt(995, buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), content.substr(995));
    ASSERT_EQ(file.ReadAt(5000, buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(file.ReadAt(~std::uint64_t{0}, buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 0u);
}

TEST(RandomReadFileTest, RefusesWhatIsNoRegularFile) {
    ScratchFolder folder;
    RandomReadFile file;
    EXPECT_EQ(file.Open(ScratchFolder::ModelPath(folder / "missing")),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(file.Open(ScratchFolder::ModelPath(folder / "fifo")),
              HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE));
    char buffer[4];
    std::size_t read = 7;
    EXPECT_EQ(file.ReadAt(0, buffer, sizeof buffer, &read), E_UNEXPECTED);
    EXPECT_EQ(read, 0u);
}

}  // namespace
}  // namespace haldor::files
