#include "htmlui/browser_downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

// The name is what follows the last separator of either kind, in that order: the last "\"
// first, then the last "/" after it.
TEST(DownloadTargetPathTest, KeepsOnlyTheNameAfterTheLastSeparator) {
    struct Case {
        const WCHAR* path;
        const WCHAR* target;
    };
    for (const Case& c : {
             Case{u"report.pdf", u"D:\\dl\\report.pdf"},
             Case{u"C:\\Users\\me\\report.pdf", u"D:\\dl\\report.pdf"},
             Case{u"/home/me/report.pdf", u"D:\\dl\\report.pdf"},
             Case{u"dir\\x/y.bin", u"D:\\dl\\y.bin"},
             Case{u"dir/x\\y.bin", u"D:\\dl\\y.bin"},
             Case{u"a/b\\c/d\\e", u"D:\\dl\\e"},
         }) {
        EXPECT_EQ(DownloadTargetPath(u"D:\\dl", c.path), c.target) << Utf16ToUtf8(c.path);
    }
}

class BrowserDownloadsTest : public ::testing::Test {
protected:
    // Begins download `id` at `path`; the path as the component would use it, or none when
    // declined.
    std::optional<CString> Begin(UINT id, const CString& path, LONG* flag = nullptr) {
        CString target = path;
        if (!downloads.Begin(id, target, flag)) {
            return std::nullopt;
        }
        return target;
    }

    BrowserDownloads downloads;
};

// Until the page takes downloads each is declined, and not kept: the page cannot cancel it.
// The component's value is handed out either way.
TEST_F(BrowserDownloadsTest, APageThatDoesNotTakeDownloadsDeclinesThem) {
    downloads.SetDetails(u"D:\\dl", 7, 0, true);
    LONG flag = 0;
    EXPECT_EQ(Begin(1, u"a.bin", &flag), std::nullopt);
    EXPECT_EQ(flag, 7);
    EXPECT_FALSE(downloads.Cancel(1));
}

TEST_F(BrowserDownloadsTest, TheFolderLosesItsTrailingBackslashes) {
    downloads.SetDetails(u"D:\\dl\\\\", 0, 1, true);
    EXPECT_EQ(Begin(1, u"x\\a.bin"), CString(u"D:\\dl\\a.bin"));
    downloads.SetDetails(u"\\\\", 0, 1, true);  // nothing left: no folder
    EXPECT_EQ(Begin(2, u"x\\a.bin"), CString(u"x\\a.bin"));
}

// Without a folder, or for an empty path, the component's path stays.
TEST_F(BrowserDownloadsTest, APathMovesOnlyIntoAFolderThePageSet) {
    downloads.SetDetails(u"", 0, 1, true);
    EXPECT_EQ(Begin(1, u"C:\\tmp\\a.bin"), CString(u"C:\\tmp\\a.bin"));
    downloads.SetDetails(u"D:\\dl", 0, 1, true);
    EXPECT_EQ(Begin(2, u""), CString(u""));
}

// A name that is no file would put the download at the folder itself or its parent.
TEST_F(BrowserDownloadsTest, ANameThatIsNoFileIsDeclined) {
    downloads.SetDetails(u"D:\\dl", 0, 1, true);
    for (const WCHAR* path : {u"..", u"x/..", u"x\\.", u"x/", u"x\\"}) {
        EXPECT_EQ(Begin(1, path), std::nullopt) << Utf16ToUtf8(path);
        EXPECT_FALSE(downloads.Cancel(1));
    }
    EXPECT_EQ(Begin(1, u"x/..a"), CString(u"D:\\dl\\..a"));
}

// A cancel is taken once; a download that ended is forgotten and cannot be cancelled.
TEST_F(BrowserDownloadsTest, ACancelIsTakenOnceAndAnEndedDownloadIsForgotten) {
    downloads.SetDetails(u"", 0, 1, true);
    ASSERT_TRUE(Begin(1, u"a"));
    ASSERT_TRUE(Begin(2, u"b"));
    EXPECT_FALSE(downloads.TakeCancelled(1));
    EXPECT_TRUE(downloads.Cancel(1));
    EXPECT_TRUE(downloads.Cancel(1));
    EXPECT_TRUE(downloads.TakeCancelled(1));
    EXPECT_FALSE(downloads.TakeCancelled(1));
    EXPECT_FALSE(downloads.Cancel(1));

    downloads.Forget(2);
    EXPECT_FALSE(downloads.Cancel(2));
    EXPECT_FALSE(downloads.Cancel(3));
    // A download that begins again under a known id starts uncancelled.
    ASSERT_TRUE(Begin(4, u"c"));
    ASSERT_TRUE(downloads.Cancel(4));
    ASSERT_TRUE(Begin(4, u"c"));
    EXPECT_FALSE(downloads.TakeCancelled(4));
}

// A megabyte of separators and a megabyte of backslashes on the folder are each read in one pass.
TEST_F(BrowserDownloadsTest, HugePathsAndFoldersAreReadOnce) {
    std::u16string path;
    while (path.size() < (1u << 20)) {
        path += u"d\\/";
    }
    path += u"name.bin";
    downloads.SetDetails(CString(u"D:\\dl") + CString(std::u16string(1 << 20, u'\\')), 0, 1, true);
    EXPECT_EQ(Begin(1, CString(path)), CString(u"D:\\dl\\name.bin"));
}

// A page below full trust sends nothing outside the per-user downloads folder, whatever folder
// or name it gives, and overwrites nothing there: a file or a link (leading anywhere or nowhere)
// at the name makes the download take the next free name.
class UntrustedDownloadsTest : public BrowserDownloadsTest {
protected:
    static std::filesystem::path Downloads(const haldor::testing::TemporaryFolder& home) {
        return home.path() / "downloads";
    }
    static CString In(const std::filesystem::path& folder, const char* name) {
        return CString(Utf8ToUtf16(folder.string())) + u"\\" + CString(Utf8ToUtf16(name));
    }

    haldor::testing::TemporaryFolder home;
    haldor::environment::testing::ScopedVariable homeVariable{"HALDOR_HOME", home.path().string()};
};

TEST_F(UntrustedDownloadsTest, DownloadsGoIntoTheDownloadsFolderWhateverThePageNames) {
    const std::filesystem::path outside = home.path() / "outside";
    downloads.SetDetails(CString(Utf8ToUtf16(outside.string())), 0, 1, false);
    EXPECT_TRUE(std::filesystem::is_directory(Downloads(home)));
    EXPECT_EQ(Begin(1, u"a.bin"), In(Downloads(home), "a.bin"));
    EXPECT_EQ(Begin(2, u"../../a/../../evil.bin"), In(Downloads(home), "evil.bin"));
    EXPECT_EQ(Begin(3, u".."), std::nullopt);
    // Without a path the component would choose the place: nowhere the page may send it.
    EXPECT_EQ(Begin(4, u""), std::nullopt);
    downloads.SetDetails(u"..\\..", 0, 1, false);
    EXPECT_EQ(Begin(5, u"b.bin"), In(Downloads(home), "b.bin"));
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(UntrustedDownloadsTest, NothingThereIsOverwritten) {
    downloads.SetDetails(u"", 0, 1, false);
    const std::filesystem::path folder = Downloads(home);
    std::ofstream(folder / "report.pdf") << "kept";
    std::ofstream(home.path() / "target") << "kept too";
    std::filesystem::create_symlink(home.path() / "target", folder / "report (2).pdf");
    std::filesystem::create_symlink(home.path() / "nowhere", folder / "report (3).pdf");
    EXPECT_EQ(Begin(1, u"report.pdf"), In(folder, "report (4).pdf"));
    std::ofstream(folder / "notes") << "kept";
    EXPECT_EQ(Begin(2, u"notes"), In(folder, "notes (2)"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "nowhere"));
}

}  // namespace
