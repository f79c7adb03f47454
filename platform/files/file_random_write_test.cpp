#include "platform/files/file_random_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/file_random_write_testing.h"
#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;

TEST(RandomWriteFileTest, EmptiesTheFileAndWritesAtOffsets) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "recording", "an older recording, longer than the new one");
    RandomWriteFile file;
    ASSERT_EQ(file.Create(ScratchFolder::ModelPath(folder / "recording")), S_OK);
    EXPECT_EQ(file.Size(), 0u);

    // Data first, then the header that counts it, written over the place kept for it, and a
    // block past the end that leaves a gap of zeros.
    ASSERT_EQ(file.WriteAt(4, "data", 4), S_OK);
    ASSERT_EQ(file.WriteAt(0, "size", 4), S_OK);
    ASSERT_EQ(file.WriteAt(10, "end", 3), S_OK);
    EXPECT_EQ(file.Size(), 13u);
    EXPECT_EQ(file.WriteAt(~std::uint64_t{0}, "x", 1), E_INVALIDARG);
    file.Close();
    EXPECT_EQ(file.WriteAt(0, "late", 4), E_UNEXPECTED);
    EXPECT_EQ(ScratchFolder::Read(folder / "recording"), std::string("sizedata\0\0end", 13));
}

// A file whose folder or name goes while it is written takes every write and keeps none: the
// writer asks whether its path still names it.
TEST(RandomWriteFileTest, TellsWhenItsPathNoLongerNamesIt) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "takes");
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
        HRESULT expected;
    } cases[] = {
        {"kept", [](const std::filesystem::path&) {}, S_OK},
        {"removed", [](const std::filesystem::path& path) { std::filesystem::remove(path); },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"replaced",
         [](const std::filesystem::path& path) {
             std::filesystem::remove(path);
             ScratchFolder::Write(path, "another file");
         },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"folder removed",
         [](const std::filesystem::path& path) { std::filesystem::remove_all(path.parent_path()); },
         HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(folder / "takes");
        const std::filesystem::path path = folder / "takes" / c.name;
        RandomWriteFile file;
        ASSERT_EQ(file.Create(ScratchFolder::ModelPath(path)), S_OK);
        ASSERT_EQ(file.WriteAt(0, "data", 4), S_OK);
        EXPECT_EQ(file.CheckStillAtPath(), S_OK);
        c.change(path);
        // The write itself goes on succeeding.
        EXPECT_EQ(file.WriteAt(4, "more", 4), S_OK);
        EXPECT_EQ(file.Sync(), S_OK);
        EXPECT_EQ(file.CheckStillAtPath(), c.expected);
    }
    RandomWriteFile closed;
    EXPECT_EQ(closed.Sync(), E_UNEXPECTED);
    EXPECT_EQ(closed.CheckStillAtPath(), E_UNEXPECTED);
}

TEST(RandomWriteFileTest, MakesANewFileForItsUserAlone) {
    ScratchFolder folder;
    RandomWriteFile file;
    ASSERT_EQ(file.Create(ScratchFolder::ModelPath(folder / "new")), S_OK);
    ASSERT_EQ(file.WriteAt(0, "x", 1), S_OK);
    EXPECT_EQ(ScratchFolder::PermissionsOf(folder / "new"), 0600u);
}

// A link or a FIFO planted at the name cannot send the recording elsewhere or hold the writer,
// and what the link points at is left whole.
TEST(RandomWriteFileTest, RefusesWhatIsNoRegularFileAndTouchesNothingElse) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "precious", "keep me");
    std::filesystem::create_symlink(folder / "precious", folder / "link");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder");
    const struct {
        const char* name;
        HRESULT expected;
    } cases[] = {
        {"link", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"fifo", HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)},
        {"folder", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"missing folder/file", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RandomWriteFile file;
        EXPECT_EQ(file.Create(ScratchFolder::ModelPath(folder / c.name)), c.expected);
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ScratchFolder::Read(folder / "precious"), "keep me");
}

// The test hook: writes reaching beyond the limit write what lies within it and fail with the
// scripted failure, as a full disk does; those within it, and all once it is lifted, go through.
TEST(RandomWriteFileTest, AScriptedFullDiskFailsOnlyWritesBeyondItsLimit) {
    ScratchFolder folder;
    RandomWriteFile file;
    ASSERT_EQ(file.Create(ScratchFolder::ModelPath(folder / "full")), S_OK);
    file_random_write_testing::FailWritesBeyond(4, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(file.WriteAt(0, "abc", 3), S_OK);
    EXPECT_EQ(file.WriteAt(2, "xyz", 3), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(file.WriteAt(6, "w", 1), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    file_random_write_testing::StopFailingWrites();
    EXPECT_EQ(file.WriteAt(4, "e", 1), S_OK);
    file.Close();
    EXPECT_EQ(ScratchFolder::Read(folder / "full"), "abxye");
}

// A file cut back keeps its first bytes only; one lengthened is padded with zeros.
TEST(RandomWriteFileTest, TruncateCutsOrLengthensTheFile) {
    ScratchFolder folder;
    RandomWriteFile file;
    EXPECT_EQ(file.Truncate(0), E_UNEXPECTED);
    ASSERT_EQ(file.Create(ScratchFolder::ModelPath(folder / "cut")), S_OK);
    ASSERT_EQ(file.WriteAt(0, "abcdef", 6), S_OK);
    EXPECT_EQ(file.Truncate(2), S_OK);
    EXPECT_EQ(file.Size(), 2u);
    EXPECT_EQ(file.Truncate(4), S_OK);
    file.Close();
    EXPECT_EQ(ScratchFolder::Read(folder / "cut"), std::string("ab\0\0", 4));
}

}  // namespace
}  // namespace haldor::files
