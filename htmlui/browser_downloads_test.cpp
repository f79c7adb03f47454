#include "htmlui/browser_downloads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    downloads.SetDetails(u"D:\\dl", 7, 0);
    LONG flag = 0;
    EXPECT_EQ(Begin(1, u"a.bin", &flag), std::nullopt);
    EXPECT_EQ(flag, 7);
    EXPECT_FALSE(downloads.Cancel(1));
}

TEST_F(BrowserDownloadsTest, TheFolderLosesItsTrailingBackslashes) {
    downloads.SetDetails(u"D:\\dl\\\\", 0, 1);
    EXPECT_EQ(Begin(1, u"x\\a.bin"), CString(u"D:\\dl\\a.bin"));
    downloads.SetDetails(u"\\\\", 0, 1);  // nothing left: no folder
    EXPECT_EQ(Begin(2, u"x\\a.bin"), CString(u"x\\a.bin"));
}

// Without a folder, or for an empty path, the component's path stays.
TEST_F(BrowserDownloadsTest, APathMovesOnlyIntoAFolderThePageSet) {
    downloads.SetDetails(u"", 0, 1);
    EXPECT_EQ(Begin(1, u"C:\\tmp\\a.bin"), CString(u"C:\\tmp\\a.bin"));
    downloads.SetDetails(u"D:\\dl", 0, 1);
    EXPECT_EQ(Begin(2, u""), CString(u""));
}

// A name that is no file would put the download at the folder itself or its parent.
TEST_F(BrowserDownloadsTest, ANameThatIsNoFileIsDeclined) {
    downloads.SetDetails(u"D:\\dl", 0, 1);
    for (const WCHAR* path : {u"..", u"x/..", u"x\\.", u"x/", u"x\\"}) {
        EXPECT_EQ(Begin(1, path), std::nullopt) << Utf16ToUtf8(path);
        EXPECT_FALSE(downloads.Cancel(1));
    }
    EXPECT_EQ(Begin(1, u"x/..a"), CString(u"D:\\dl\\..a"));
}

// A cancel is taken once; a download that ended is forgotten and cannot be cancelled.
TEST_F(BrowserDownloadsTest, ACancelIsTakenOnceAndAnEndedDownloadIsForgotten) {
    downloads.SetDetails(u"", 0, 1);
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
    downloads.SetDetails(CString(u"D:\\dl") + CString(std::u16string(1 << 20, u'\\')), 0, 1);
    EXPECT_EQ(Begin(1, CString(path)), CString(u"D:\\dl\\name.bin"));
}

}  // namespace
