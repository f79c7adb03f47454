// The program's pages by name: stored pages, served markup, default files in a folder.
#include <gtest/gtest.h>

#include <memory>

#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"

namespace {

class PageAddressTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        module_testing::SetExecutableFolder(u"/opt/studio");
        dialog = std::make_unique<CHaldorDlg>();
    }

    std::unique_ptr<CHaldorDlg> dialog;
};

TEST_F(PageAddressTest, DefaultFilesLieInTheFolderUnlessTheyAreRooted) {
    struct Case {
        const WCHAR* defaultFile;
        const WCHAR* folder;
        const char16_t* address;
    };
    const Case cases[] = {
        {u"panel.html", nullptr, u"/opt/studio\\panel.html"},
        {u"panel.html", u"/srv/pages", u"/srv/pages\\panel.html"},
        {u"C:\\pages\\panel.html", nullptr, u"C:\\pages\\panel.html"},
        {u"https://pages.test/panel.html", nullptr, u"https://pages.test/panel.html"},
        {u"\\\\share\\panel.html", nullptr, u"\\\\share\\panel.html"},
        {u":odd", nullptr, u"/opt/studio\\:odd"},
        {nullptr, nullptr, u""},
    };
    for (const Case& c : cases) {
        const HtmlPageAddress page =
            dialog->ResolveHtmlPageUrl(u"bottompanel0", c.defaultFile, nullptr, c.folder);
        EXPECT_EQ(page.address, c.address);
        EXPECT_TRUE(page.baseAddress.IsEmpty());
    }
}

TEST_F(PageAddressTest, AStoredPageReplacesTheDefaultWhateverTheNamesCase) {
    dialog->m_htmlContent[u"bottompanel0"] = u"mine.html";
    const HtmlPageAddress page =
        dialog->ResolveHtmlPageUrl(u"BottomPanel0", u"panel.html", nullptr, nullptr);
    EXPECT_EQ(page.address, u"/opt/studio\\mine.html");
}

TEST_F(PageAddressTest, MarkupIsLoadedUnderItsHostOrTheServedAddress) {
    dialog->m_htmlContent[u"ticker"] = u"<html/>";
    HtmlPageAddress page = dialog->ResolveHtmlPageUrl(u"ticker", nullptr, nullptr, nullptr);
    EXPECT_EQ(page.address, u"<html/>");
    EXPECT_EQ(page.baseAddress, kLoopbackHostAddress);

    // A host that is no address lies in the folder.
    page = dialog->ResolveHtmlPageUrl(u"ticker", nullptr, u"assets", u"/srv");
    EXPECT_EQ(page.baseAddress, u"/srv\\assets");

    // A served page is navigated to instead.
    dialog->m_htmlUrls[u"ticker"] = u"https://served.test/ticker";
    page = dialog->ResolveHtmlPageUrl(u"ticker", nullptr, nullptr, nullptr);
    EXPECT_EQ(page.address, u"https://served.test/ticker");
    EXPECT_TRUE(page.baseAddress.IsEmpty());

    // An empty served address keeps the markup, and is its (folder-relative) base.
    dialog->m_htmlUrls[u"ticker"] = u"";
    page = dialog->ResolveHtmlPageUrl(u"ticker", nullptr, nullptr, u"/srv");
    EXPECT_EQ(page.address, u"<html/>");
    EXPECT_EQ(page.baseAddress, u"/srv\\");
}

TEST_F(PageAddressTest, TheExtraConfigurationIsLookedUpInTheCallersCase) {
    dialog->m_htmlParameters[u"ticker"] = u"transparent=1";
    EXPECT_EQ(dialog->ResolveHtmlPageUrl(u"ticker", u"t.html", nullptr, nullptr).extraConfiguration,
              u"transparent=1");
    EXPECT_TRUE(dialog->ResolveHtmlPageUrl(u"Ticker", u"t.html", nullptr, nullptr)
                    .extraConfiguration.IsEmpty());
    EXPECT_TRUE(
        dialog->ResolveHtmlPageUrl(u"unknown", nullptr, nullptr, nullptr).address.IsEmpty());
}

}  // namespace
