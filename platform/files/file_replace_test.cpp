#include "platform/files/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/files/file_read.h"
#include "platform/files/file_replace_testing.h"
#include "platform/files/file_test_support.h"

namespace haldor::files {
namespace {

using testing::ScratchFolder;
using Names = std::set<std::string>;

TEST(FileReplaceTest, NewFileGetsTheContentAndMode0600) {
    ScratchFolder folder;
    const mode_t oldMask = umask(0);  // the mode must not depend on the caller's mask
    const HRESULT hr = ReplaceFileDurably(ScratchFolder::ModelPath(folder / "new.xml"), "<a/>");
    umask(oldMask);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(ScratchFolder::Read(folder / "new.xml"), "<a/>");
    EXPECT_EQ(ScratchFolder::PermissionsOf(folder / "new.xml"), 0600u);
    EXPECT_EQ(folder.Names(), Names{"new.xml"});
}

TEST(FileReplaceTest, ReplacingKeepsTheOldFilesMode) {
    ScratchFolder folder;
    for (const mode_t mode : {0644u, 0640u, 0755u, 0400u}) {
        const auto path = folder / "f.xml";
        ScratchFolder::Write(path, "old, longer content");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_EQ(ReplaceFileDurably(ScratchFolder::ModelPath(path), "new"), S_OK);
        EXPECT_EQ(ScratchFolder::Read(path), "new");
        EXPECT_EQ(ScratchFolder::PermissionsOf(path), mode);
        EXPECT_EQ(folder.Names(), Names{"f.xml"});
    }
}

TEST(FileReplaceTest, TakesModelPathsWithEitherSeparator) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "sub");
    ASSERT_EQ(ReplaceFileDurably(ScratchFolder::ModelPath(folder.path()) + u"\\sub\\f.xml", "x"),
              S_OK);
    EXPECT_EQ(ScratchFolder::Read(folder / "sub" / "f.xml"), "x");
}

TEST(FileReplaceTest, SymbolicLinksAreFollowedToTheirFile) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "real");
    const auto real = folder / "real" / "data.xml";
    ScratchFolder::Write(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    // A chain: an absolute link to a relative one, which names the file from its own folder.
    std::filesystem::create_symlink("real/data.xml", folder / "near");
    std::filesystem::create_symlink(folder / "near", folder / "far");

    ASSERT_EQ(ReplaceFileDurably(ScratchFolder::ModelPath(folder / "far"), "new"), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "far"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "near"));
    EXPECT_EQ(ScratchFolder::Read(real), "new");
    EXPECT_EQ(ScratchFolder::PermissionsOf(real), 0640u);
    EXPECT_EQ(folder.Names(), (Names{"far", "near", "real"}));

    // A link to nothing yet: the save makes the file it names.
    std::filesystem::create_symlink("real/made.xml", folder / "dangling");
    ASSERT_EQ(ReplaceFileDurably(ScratchFolder::ModelPath(folder / "dangling"), "made"), S_OK);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling"));
    EXPECT_EQ(ScratchFolder::Read(folder / "real" / "made.xml"), "made");

    std::filesystem::create_symlink("loop-b", folder / "loop-a");
    std::filesystem::create_symlink("loop-a", folder / "loop-b");
    EXPECT_EQ(ReplaceFileDurably(ScratchFolder::ModelPath(folder / "loop-a"), "x"),
              HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME));
}

// As many links as the kernel follows in one path are followed; one more is refused and nothing
// is written at its end.
TEST(FileReplaceTest, AChainOfLinksIsFollowedUpToTheKernelsLimit) {
    ScratchFolder folder;
    for (const int links : {40, 41}) {
        const std::string prefix = "chain" + std::to_string(links) + "-";
        const std::string end = prefix + "file.xml";
        std::filesystem::create_symlink(end, folder / (prefix + "0"));
        for (int i = 1; i < links; ++i) {
            std::filesystem::create_symlink(prefix + std::to_string(i - 1),
                                            folder / (prefix + std::to_string(i)));
        }
        const HRESULT hr = ReplaceFileDurably(
            ScratchFolder::ModelPath(folder / (prefix + std::to_string(links - 1))), "x");
        const bool written = std::filesystem::exists(folder / end);
        if (links == 40) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(written);
        } else {
            EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME));
            EXPECT_FALSE(written);
        }
    }
}

ScratchFolder* g_renamedIn = nullptr;
Names g_namesBeforeRename;

void RecordNamesBeforeRename() {
    g_namesBeforeRename = g_renamedIn->Names();
}

// The temporary file is named after the file, as much of the name as leaves room for its dot and
// suffix within the longest file name: so the longest name still saves.
TEST(FileReplaceTest, TheTemporaryNameKeepsTheFileNameUpToItsLimit) {
    ScratchFolder folder;
    g_renamedIn = &folder;
    file_replace_testing::SetBeforeRenameHook(&RecordNamesBeforeRename);
    const struct {
        std::size_t length;
        std::size_t kept;  // of the name, in the temporary's
    } cases[] = {{200, 200}, {201, 200}, {255, 200}};
    for (const auto& c : cases) {
        const std::string name(c.length, static_cast<char>('a' + c.length % 26));
        g_namesBeforeRename.clear();
        EXPECT_EQ(ReplaceFileDurably(ScratchFolder::ModelPath(folder / name), "x"), S_OK)
            << c.length;
        EXPECT_EQ(g_namesBeforeRename.count("." + name.substr(0, c.kept) + ".saving"), 1u)
            << c.length;
        EXPECT_EQ(ScratchFolder::Read(folder / name), "x");
    }
    file_replace_testing::SetBeforeRenameHook(nullptr);
}

TEST(FileReplaceTest, FailuresLeaveWhatWasThere) {
    ScratchFolder folder;
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir");
    ScratchFolder::Write(folder / "file", "old");
    const std::u16string base = ScratchFolder::ModelPath(folder.path());
    const struct {
        std::u16string path;
        DWORD error;
    } cases[] = {
        {base + u"/fifo", ERROR_BAD_FILE_TYPE},
        {base + u"/dir", ERROR_ACCESS_DENIED},
        {base + u"/missing/f.xml", ERROR_PATH_NOT_FOUND},
        {base + u"/file/f.xml", ERROR_PATH_NOT_FOUND},
        {base + u"/dir/", ERROR_INVALID_NAME},
        {u"C:\\Users\\x\\f.xml", ERROR_PATH_NOT_FOUND},
        {u"\\\\server\\share\\f.xml", ERROR_BAD_NETPATH},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceFileDurably(c.path, "new"), HRESULT_FROM_WIN32(c.error))
            << Utf16ToUtf8(c.path);
    }
    EXPECT_EQ(folder.Names(), (Names{"dir", "fifo", "file"}));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "dir"));
    EXPECT_EQ(ScratchFolder::Read(folder / "file"), "old");
}

TEST(FileReplaceTest, UnwritableFolderIsAnError) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the super-user";
    }
    ScratchFolder folder;
    const auto path = folder / "f.xml";
    ScratchFolder::Write(path, "old");
    ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
    const HRESULT hr = ReplaceFileDurably(ScratchFolder::ModelPath(path), "new");
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ScratchFolder::Read(path), "old");
    EXPECT_EQ(folder.Names(), Names{"f.xml"});
}

void KillThisProcess() {
    std::raise(SIGKILL);
}

// A process killed after writing its temporary file but before renaming it over the old one.
TEST(FileReplaceDeathTest, KillBeforeTheRenameLeavesTheOldFileAndLaterSavesWork) {
    ScratchFolder folder;
    const auto path = folder / "f.xml";
    ScratchFolder::Write(path, "old");
    const std::u16string modelPath = ScratchFolder::ModelPath(path);
    for (int kill = 0; kill < 3; ++kill) {
        EXPECT_EXIT(
            {
                file_replace_testing::SetBeforeRenameHook(&KillThisProcess);
                ReplaceFileDurably(modelPath, "half-saved " + std::to_string(kill));
            },
            ::testing::KilledBySignal(SIGKILL), "");
        std::string bytes;
        EXPECT_EQ(ReadWholeFile(modelPath, 100, &bytes), S_OK);
        EXPECT_EQ(bytes, "old");
        // The stale temporary of each killed save is the same one file.
        EXPECT_EQ(folder.Names().size(), 2u);
    }
    ASSERT_EQ(ReplaceFileDurably(modelPath, "new"), S_OK);
    EXPECT_EQ(ScratchFolder::Read(path), "new");
    EXPECT_EQ(folder.Names(), Names{"f.xml"});
}

// Saves of one file from several threads share its temporary file; each must still write a whole
// content, and a reader meanwhile sees one whole content or another.
TEST(FileReplaceTest, ConcurrentSavesEachReplaceTheWholeFile) {
    ScratchFolder folder;
    const std::u16string path = ScratchFolder::ModelPath(folder / "f.xml");
    const std::string contents[] = {std::string(100000, 'a'), std::string(70000, 'b')};
    ASSERT_EQ(ReplaceFileDurably(path, contents[0]), S_OK);
    constexpr int kSaves = 15;
    std::thread savers[2];
    HRESULT results[2][kSaves];
    for (int s = 0; s < 2; ++s) {
        savers[s] = std::thread([&, s] {
            for (int i = 0; i < kSaves; ++i) {
                results[s][i] = ReplaceFileDurably(path, contents[s]);
            }
        });
    }
    for (int i = 0; i < 2 * kSaves; ++i) {
        std::string bytes;
        ASSERT_EQ(ReadWholeFile(path, 1 << 20, &bytes), S_OK);
        EXPECT_TRUE(bytes == contents[0] || bytes == contents[1]) << bytes.size();
    }
    for (auto& saver : savers) {
        saver.join();
    }
    for (const auto& saverResults : results) {
        for (const HRESULT hr : saverResults) {
            EXPECT_EQ(hr, S_OK);
        }
    }
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(path, 1 << 20, &bytes), S_OK);
    EXPECT_TRUE(bytes == contents[0] || bytes == contents[1]);
    EXPECT_EQ(folder.Names(), Names{"f.xml"});
}

}  // namespace
}  // namespace haldor::files
