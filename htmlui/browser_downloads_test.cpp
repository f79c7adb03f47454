#include "htmlui/browser_downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "htmlui/download_places.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

CString Wide(const std::filesystem::path& path) {
    return CString(Utf8ToUtf16(path.string()));
}

// The name is what follows the last separator of either kind; what would name no file, or
// carries control characters, does not survive.
TEST(DownloadFileNameTest, KeepsAPlainNameAfterTheLastSeparator) {
    struct Case {
        const WCHAR* suggested;
        const WCHAR* name;
    };
    for (const Case& c : {
             Case{u"report.pdf", u"report.pdf"},
             Case{u"C:\\Users\\me\\report.pdf", u"report.pdf"},
             Case{u"/home/me/report.pdf", u"report.pdf"},
             Case{u"dir\\x/y.bin", u"y.bin"},
             Case{u"dir/x\\y.bin", u"y.bin"},
             Case{u"../../.profile", u".profile"},
             Case{u"a\nb\tc", u"a_b_c"},
             Case{u"..", u"download"},
             Case{u"x/.", u"download"},
             Case{u"x\\", u"download"},
             Case{u"", u"download"},
             Case{u"x/..a", u"..a"},
         }) {
        EXPECT_EQ(DownloadFileName(c.suggested), CString(c.name)) << Utf16ToUtf8(c.suggested);
    }
}

class DownloadPlacesTest : public ::testing::Test {
protected:
    const haldor::testing::TemporaryFolder home;
    const std::filesystem::path root = std::filesystem::canonical(home.path());
    const std::filesystem::path downloads = root / "Downloads";
    const std::filesystem::path outside = root / "outside";
    void SetUp() override {
        std::filesystem::create_directories(downloads / "sub" / "deeper");
        std::filesystem::create_directories(outside);
        std::filesystem::create_directory_symlink(outside, downloads / "out");
        std::filesystem::create_directory_symlink(downloads / "sub", root / "into");
    }
};

TEST_F(DownloadPlacesTest, AFolderMustResolveWithinARoot) {
    const std::vector<CString> roots{Wide(downloads)};
    struct Case {
        std::filesystem::path requested;
        std::optional<std::filesystem::path> permitted;
    };
    const Case cases[] = {
        {downloads, downloads},
        {downloads / "sub", downloads / "sub"},
        {downloads / "sub" / "deeper" / "..", downloads / "sub"},
        {root / "into", downloads / "sub"},  // a link from outside that leads inside
        {downloads / "out", std::nullopt},   // a link from inside that leads out
        {downloads / "sub" / ".." / ".." / "outside", std::nullopt},
        {outside, std::nullopt},
        {downloads / "missing", std::nullopt},
        {root / "Downloads2", std::nullopt},
    };
    std::filesystem::create_directories(root / "Downloads2");
    for (const Case& c : cases) {
        const std::optional<CString> permitted = PermittedDownloadFolder(Wide(c.requested), roots);
        if (c.permitted) {
            EXPECT_EQ(permitted, Wide(*c.permitted)) << c.requested;
        } else {
            EXPECT_EQ(permitted, std::nullopt) << c.requested;
        }
    }
    EXPECT_EQ(PermittedDownloadFolder(Wide(outside), {Wide(downloads), Wide(outside)}),
              Wide(outside));
    EXPECT_EQ(PermittedDownloadFolder(u"", roots), std::nullopt);
}

TEST_F(DownloadPlacesTest, AnExistingFileIsNeverReplaced) {
    const CString folder = Wide(downloads);
    EXPECT_EQ(FreeDownloadPath(folder, u"a.tar.gz"), Wide(downloads / "a.tar.gz"));
    std::ofstream(downloads / "a.tar.gz") << "x";
    std::ofstream(downloads / "a.tar (1).gz") << "x";
    std::filesystem::create_symlink(root / "nowhere", downloads / "a.tar (2).gz");
    EXPECT_EQ(FreeDownloadPath(folder, u"a.tar.gz"), Wide(downloads / "a.tar (3).gz"));
    std::ofstream(downloads / ".hidden") << "x";
    EXPECT_EQ(FreeDownloadPath(folder, u".hidden"), Wide(downloads / ".hidden (1)"));
    EXPECT_EQ(FreeDownloadPath(folder, u"sub"), Wide(downloads / "sub (1)"));
}

// Names are numbered up to 9999: the last number is taken, and with it taken too there is no
// place, rather than a search without end.
TEST_F(DownloadPlacesTest, NumberedNamesEndAtTheirLimit) {
    const CString folder = Wide(downloads);
    std::ofstream(downloads / "n.txt") << "x";
    for (int number = 1; number < 9999; ++number) {
        std::ofstream(downloads / ("n (" + std::to_string(number) + ").txt"));
    }
    EXPECT_EQ(FreeDownloadPath(folder, u"n.txt"), Wide(downloads / "n (9999).txt"));
    std::ofstream(downloads / "n (9999).txt");
    EXPECT_EQ(FreeDownloadPath(folder, u"n.txt"), std::nullopt);
}

class BrowserDownloadsTest : public DownloadPlacesTest {
protected:
    // Begins download `id` at `path`; the path as the component would use it, or none when
    // declined.
    std::optional<CString> Begin(UINT id, const CString& path, LONG* flag = nullptr) {
        CString target = path;
        if (!downloads_.Begin(id, target, flag, roots)) {
            return std::nullopt;
        }
        return target;
    }

    BrowserDownloads downloads_;
    std::vector<CString> roots{Wide(downloads)};
};

// Until the page takes downloads each is declined, and not kept: the page cannot cancel it.
// The component's value is handed out either way.
TEST_F(BrowserDownloadsTest, APageThatDoesNotTakeDownloadsDeclinesThem) {
    EXPECT_TRUE(downloads_.SetDetails(Wide(downloads / "sub"), 7, 0, roots, true));
    LONG flag = 0;
    EXPECT_EQ(Begin(1, u"a.bin", &flag), std::nullopt);
    EXPECT_EQ(flag, 7);
    EXPECT_FALSE(downloads_.Cancel(1));
}

TEST_F(BrowserDownloadsTest, TheFolderLosesItsTrailingBackslashesAndEmptyIsTheUsersFolder) {
    EXPECT_TRUE(downloads_.SetDetails(Wide(downloads / "sub") + u"\\\\", 0, 1, roots, true));
    EXPECT_EQ(Begin(1, u"x\\a.bin"), Wide(downloads / "sub" / "a.bin"));
    EXPECT_TRUE(downloads_.SetDetails(u"\\\\", 0, 1, roots, true));
    EXPECT_EQ(Begin(2, u"C:\\tmp\\a.bin"), Wide(downloads / "a.bin"));
}

// A refused folder leaves the page's folder as it was; a folder that turned into a link out
// since it was set is not used.
TEST_F(BrowserDownloadsTest, ARefusedOrChangedFolderIsNotUsed) {
    EXPECT_TRUE(downloads_.SetDetails(Wide(downloads / "sub" / "deeper"), 0, 1, roots, true));
    EXPECT_FALSE(downloads_.SetDetails(Wide(outside), 0, 1, roots, true));
    EXPECT_EQ(Begin(1, u"a"), Wide(downloads / "sub" / "deeper" / "a"));
    std::filesystem::remove(downloads / "sub" / "deeper");
    std::filesystem::create_directory_symlink(outside, downloads / "sub" / "deeper");
    EXPECT_EQ(Begin(2, u"a"), Wide(downloads / "a"));
    // Without any folder to land in, the download is declined.
    CString path(u"a");
    EXPECT_FALSE(downloads_.Begin(3, path, nullptr, {Wide(root / "missing")}));
}

// A cancel is taken once; a download that ended is forgotten and cannot be cancelled.
TEST_F(BrowserDownloadsTest, ACancelIsTakenOnceAndAnEndedDownloadIsForgotten) {
    downloads_.SetDetails(u"", 0, 1, roots, true);
    ASSERT_TRUE(Begin(1, u"a"));
    ASSERT_TRUE(Begin(2, u"b"));
    EXPECT_FALSE(downloads_.TakeCancelled(1));
    EXPECT_TRUE(downloads_.Cancel(1));
    EXPECT_TRUE(downloads_.Cancel(1));
    EXPECT_TRUE(downloads_.TakeCancelled(1));
    EXPECT_FALSE(downloads_.TakeCancelled(1));
    EXPECT_FALSE(downloads_.Cancel(1));

    downloads_.Forget(2);
    EXPECT_FALSE(downloads_.Cancel(2));
    EXPECT_FALSE(downloads_.Cancel(3));
    // A download that begins again under a known id starts uncancelled.
    ASSERT_TRUE(Begin(4, u"c"));
    ASSERT_TRUE(downloads_.Cancel(4));
    ASSERT_TRUE(Begin(4, u"c"));
    EXPECT_FALSE(downloads_.TakeCancelled(4));
}

// A megabyte of separators and a megabyte of backslashes on the folder are each read in one pass.
TEST_F(BrowserDownloadsTest, HugePathsAndFoldersAreReadOnce) {
    std::u16string path;
    while (path.size() < (1u << 20)) {
        path += u"d\\/";
    }
    path += u"name.bin";
    EXPECT_TRUE(downloads_.SetDetails(
        Wide(downloads / "sub") + CString(std::u16string(1 << 20, u'\\')), 0, 1, roots, true));
    EXPECT_EQ(Begin(1, CString(path)), Wide(downloads / "sub" / "name.bin"));
}

// A page below full trust chooses no folder: whatever it names, even a folder within the roots
// or one it may reach through a link or "..", its downloads land in the user's download folder
// itself, under a plain name, and overwrite nothing there: a file or a link (leading anywhere or
// nowhere) at the name makes the download take the next free name.
using UntrustedDownloadsTest = BrowserDownloadsTest;

TEST_F(UntrustedDownloadsTest, DownloadsGoIntoTheDownloadFolderWhateverThePageNames) {
    roots.push_back(Wide(outside));  // a folder the user picked
    for (const CString& named :
         {Wide(downloads / "sub"), Wide(outside), Wide(root / "into"), Wide(downloads / "out"),
          Wide(downloads / "sub" / ".." / ".." / "outside"), CString(u"..\\..")}) {
        // A folder a fully trusted caller set before does not stay either.
        ASSERT_TRUE(downloads_.SetDetails(Wide(downloads / "sub" / "deeper"), 0, 1, roots, true));
        EXPECT_FALSE(downloads_.SetDetails(named, 0, 1, roots, false)) << Utf16ToUtf8(named.str());
        EXPECT_EQ(Begin(1, u"a.bin"), Wide(downloads / "a.bin")) << Utf16ToUtf8(named.str());
    }
    EXPECT_TRUE(downloads_.SetDetails(u"", 0, 1, roots, false));
    EXPECT_EQ(Begin(2, u"../../a/../../evil.bin"), Wide(downloads / "evil.bin"));
    EXPECT_EQ(Begin(3, u".."), Wide(downloads / "download"));
    EXPECT_EQ(Begin(4, u""), Wide(downloads / "download"));
}

TEST_F(UntrustedDownloadsTest, NothingThereIsOverwritten) {
    EXPECT_TRUE(downloads_.SetDetails(u"", 0, 1, roots, false));
    std::ofstream(downloads / "report.pdf") << "kept";
    std::ofstream(root / "target") << "kept too";
    std::filesystem::create_symlink(root / "target", downloads / "report (1).pdf");
    std::filesystem::create_symlink(root / "nowhere", downloads / "report (2).pdf");
    EXPECT_EQ(Begin(1, u"report.pdf"), Wide(downloads / "report (3).pdf"));
    std::ofstream(downloads / "notes") << "kept";
    EXPECT_EQ(Begin(2, u"notes"), Wide(downloads / "notes (1)"));
    EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));
}

}  // namespace
