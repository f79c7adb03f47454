// Where HTML windows load their pages from: stored pages, their served addresses and extra
// configuration, default files relative to the program's folder, and inline markup.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/main_dialog.h"
#include "app/serve_html_resource.h"
#include "platform/module/executable_folder_testing.h"

namespace {

class HtmlPagesTest : public ::testing::Test {
protected:
    void SetUp() override { module_testing::SetExecutableFolder(u"/opt/haldor"); }
    void TearDown() override { module_testing::ResetExecutableFolder(); }

    CHaldorDlg dialog;
};

TEST_F(HtmlPagesTest, PagesResolveToAnAddressABaseAndExtraConfiguration) {
    dialog.m_htmlContent[u"panel"] = u"custom.html";
    dialog.m_htmlContent[u"inline"] = u"<html>inline</html>";
    dialog.m_htmlContent[u"served"] = u"<html>served</html>";
    dialog.m_htmlUrls[u"served"] = u"http://pages.local/served.html";
    dialog.m_htmlContent[u"hosted"] = u"<html>hosted</html>";
    dialog.m_htmlUrls[u"hosted"] = u"";  // no address of its own
    dialog.m_htmlContent[u"remote"] = u"https://example.net/p.html";
    dialog.m_htmlParameters[u"panel"] = u"<cfg/>";
    struct Case {
        const char* name;
        const WCHAR* page;
        const WCHAR* defaultFile;
        const WCHAR* defaultHost;
        const WCHAR* folder;
        const WCHAR* address;
        const WCHAR* baseAddress;
        const WCHAR* extra;
    };
    const Case cases[] = {
        {"default file in the program's folder", u"none", u"panel.html", nullptr, nullptr,
         u"/opt/haldor\\panel.html", u"", u""},
        {"default file with a drive", u"none", u"C:\\pages\\panel.html", nullptr, nullptr,
         u"C:\\pages\\panel.html", u"", u""},
        {"default file with a scheme", u"none", u"https://example.net/a.html", nullptr, nullptr,
         u"https://example.net/a.html", u"", u""},
        {"default file on a share", u"none", u"\\\\server\\a.html", nullptr, nullptr,
         u"\\\\server\\a.html", u"", u""},
        {"no name", nullptr, u"x.html", nullptr, u"D:\\web", u"D:\\web\\x.html", u"", u""},
        {"a stored file, the name in any case", u"Panel", u"default.html", nullptr, nullptr,
         u"/opt/haldor\\custom.html", u"", u""},
        {"parameters by the name as written", u"panel", u"default.html", nullptr, nullptr,
         u"/opt/haldor\\custom.html", u"", u"<cfg/>"},
        {"a stored address", u"remote", u"default.html", nullptr, nullptr,
         u"https://example.net/p.html", u"", u""},
        {"inline markup based on the loopback page", u"inline", u"default.html", nullptr, nullptr,
         u"<html>inline</html>", u"http://localhost/", u""},
        {"inline markup based on the given host", u"inline", u"d.html", u"http://studio/", nullptr,
         u"<html>inline</html>", u"http://studio/", u""},
        {"inline markup based on a relative host", u"inline", u"d.html", u"pages", u"E:\\app",
         u"<html>inline</html>", u"E:\\app\\pages", u""},
        {"markup with its own address is served there", u"served", u"d.html", nullptr, nullptr,
         u"http://pages.local/served.html", u"", u""},
        {"an empty own address bases the markup on the program's folder", u"hosted", u"d.html",
         u"http://studio/", nullptr, u"<html>hosted</html>", u"/opt/haldor\\", u""},
        {"no page and no default file", u"none", u"", nullptr, nullptr, u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CHaldorDlg::HtmlPageAddress page =
            dialog.ResolveHtmlPageUrl(c.page, c.defaultFile, c.defaultHost, c.folder);
        EXPECT_EQ(page.address, CString(c.address));
        EXPECT_EQ(page.baseAddress, CString(c.baseAddress));
        EXPECT_EQ(page.extraConfiguration, CString(c.extra));
    }
}

TEST_F(HtmlPagesTest, ServedMarkupIsAnsweredForItsExactAddress) {
    dialog.m_htmlContent[u"served"] = u"<html>served</html>";
    dialog.m_htmlUrls[u"served"] = u"http://pages.local/served.html";
    dialog.m_htmlContent[u"file"] = u"file.html";
    dialog.m_htmlUrls[u"file"] = u"http://pages.local/file.html";
    dialog.m_htmlUrls[u"orphan"] = u"http://pages.local/orphan.html";

    EXPECT_EQ(dialog.GetHtmlContent(u"http://pages.local/served.html"),
              CString(u"<html>served</html>"));
    // Addresses compare exactly, letter case included.
    EXPECT_EQ(dialog.GetHtmlContent(u"http://pages.local/Served.html"), CString());
    // A page that is not markup, or no page at all, serves nothing.
    EXPECT_EQ(dialog.GetHtmlContent(u"http://pages.local/file.html"), CString());
    EXPECT_EQ(dialog.GetHtmlContent(u"http://pages.local/orphan.html"), CString());
    EXPECT_EQ(dialog.GetHtmlContent(CString()), CString());
}

// Pages resolve and serve their addresses on the browser's threads while the page is written
// through its key on the window thread: each sees one page whole, and the write reloads what
// shows the page only once it let go of the pages.
TEST_F(HtmlPagesTest, APageIsResolvedAndServedWhileItIsWritten) {
    const CString pages[] = {u"<html>first</html>", u"<html>second</html>"};
    ASSERT_EQ(dialog.SetProperty(u"htmlurl:live", u"https://pages.test/live.html", 255), S_OK);
    ASSERT_EQ(dialog.SetProperty(u"html:live", pages[0].GetString(), 255), S_OK);
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::thread page([&] {
        auto whole = [&](const CString& content) {
            return content == pages[0] || content == pages[1] || content.IsEmpty();
        };
        while (writing) {
            CString mimeType;
            CString content;
            ServeHtmlResourceText(dialog, u"https://pages.test/live.html", 10, mimeType, content);
            torn += whole(content) ? 0 : 1;
            ServeHtmlResourceText(dialog, u"html:live", 255, mimeType, content);
            torn += whole(content) ? 0 : 1;
            torn += dialog.ResolveHtmlPageUrl(u"live", u"default.html").address ==
                            u"https://pages.test/live.html"
                        ? 0
                        : 1;
        }
    });
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(dialog.SetProperty(u"html:live", pages[i % 2].GetString(), 255), S_OK);
    }
    writing = false;
    page.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
