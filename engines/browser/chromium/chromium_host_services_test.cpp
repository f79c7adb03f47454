// What a page asks of its host on the real browser: resources the host serves, windows it opens
// with their opener, downloads into the host's folder, cookies the host sets, and the input the
// host forwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engines/browser/chromium/chromium_engine_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/ui/ui_messages.h"

namespace haldor::chromium::testing {
namespace {

using browser_testing::RecordingHost;

class ChromiumHostServicesTest : public ChromiumEngineTest {};

LPARAM Point(int x, int y) {
    return static_cast<LPARAM>((y << 16) | (x & 0xFFFF));
}

// A resource the host serves reaches the page in place of the network; one it does not serve
// goes on (here to a name that resolves nowhere, so it fails).
TEST_F(ChromiumHostServicesTest, TheHostServesTheResourcesItKnows) {
    ComPtr<RecordingHost> host(new RecordingHost());
    host->resourceMimeType = u"text/plain";
    host->resourceContent = u"served by the host";
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(32, 18));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/fetching",
         u"<title>start</title><script>fetch('http://assets.test/data.txt')"
         u".then(r => r.text()).then(t => document.title = t)</script>");
    EXPECT_TRUE(Heard(*host, "Title served by the host"));
    EXPECT_TRUE(Heard(*host, "Resource http://assets.test/data.txt"));
}

// A window the page opens is offered to the host with its name and opening frame; once the host
// creates it, its page runs with the host's functions and knows its opener.
TEST_F(ChromiumHostServicesTest, AWindowThePageOpensIsOfferedWithItsOpener) {
    ComPtr<RecordingHost> host(new RecordingHost());
    host->newWindowAnswer = S_OK;
    ComPtr<ICefBrowser> opener = Open(host.Get(), OffscreenPage(32, 18));
    ASSERT_TRUE(opener);
    Load(opener.Get(), u"http://page.test/opener",
         u"<script>window.kept = window.open('http://page.test/child', 'panel');</script>");
    ASSERT_TRUE(Heard(*host, "NewWindow http://page.test/child panel opener="));
    ASSERT_TRUE(host->adoptedWindow);

    ComPtr<RecordingHost> childHost(new RecordingHost());
    childHost->functionNames = u"Hello";
    childHost->resourceContent =
        u"<script>document.title = (window.opener ? 'has opener' : 'alone') + ' ' +"
        u" typeof Hello;</script>";
    ComPtr<ICefBrowser> child = host->adoptedWindow;
    child->SetCallback(childHost.Get());
    child->SetRenderCallback(childHost.Get());
    OwnedBstr configuration(OffscreenPage(32, 18));
    ASSERT_EQ(child->Create(configuration.Get()), S_OK);
    browsers_.push_back(child);
    EXPECT_TRUE(Heard(*childHost, "Title has opener function"));
}

// A download lands where the host said, and the host hears it begin and end.
TEST_F(ChromiumHostServicesTest, ADownloadLandsWhereTheHostSaid) {
    haldor::testing::TemporaryFolder folder;
    ComPtr<RecordingHost> host(new RecordingHost());
    host->downloadFolder = Utf8ToUtf16(folder.path().string());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(32, 18));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/downloads",
         u"<a id=a href='data:text/plain,downloaded%20text' download='note.txt'>x</a>"
         u"<script>document.getElementById('a').click()</script>");
    ASSERT_TRUE(Heard(*host, "DownloadBegin 1 note.txt"));
    ASSERT_TRUE(Heard(*host, "DownloadUpdate 1 complete=1"));
    std::ifstream saved(folder.path() / "note.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "downloaded text");
}

// A cookie the host sets is the page's; one it deletes is gone at the next load.
TEST_F(ChromiumHostServicesTest, CookiesTheHostSetsReachPages) {
    OwnedBstr address(u"http://page.test/");
    OwnedBstr name(u"seen");
    OwnedBstr value(u"yes");
    ASSERT_EQ(manager_->SetCookie(address.Get(), name.Get(), value.Get()), S_OK);
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(32, 18));
    ASSERT_TRUE(browser);
    const std::u16string page = u"<script>document.title = 'cookie:' + document.cookie</script>";
    Load(browser.Get(), u"http://page.test/cookies", page);
    EXPECT_TRUE(Heard(*host, "Title cookie:seen=yes"));
    ASSERT_EQ(manager_->DeleteCookie(address.Get(), name.Get(), nullptr), S_OK);
    Load(browser.Get(), u"http://page.test/cookies-again", page);
    EXPECT_TRUE(Heard(*host, "Title cookie:"));
    EXPECT_EQ(manager_->SetCookie(nullptr, name.Get(), value.Get()), E_INVALIDARG);
}

// A click and typed keys the host forwards reach the page as the user made them.
TEST_F(ChromiumHostServicesTest, ForwardedInputReachesThePage) {
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(200, 100));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/input",
         u"<body style='margin:0'><input id=i style='position:absolute;left:0;top:0;"
         u"width:200px;height:50px'><script>"
         u"i.addEventListener('input', () => document.title = 'typed ' + i.value);"
         u"i.addEventListener('mousedown', e => document.title = 'pressed ' + e.button);"
         u"</script></body>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/input"));
    for (const auto& [message, wParam] :
         std::initializer_list<std::pair<UINT, WPARAM>>{{WM_LBUTTONDOWN, 1}, {WM_LBUTTONUP, 0}}) {
        EXPECT_EQ(browser->SendInput(0, message, wParam, Point(20, 20), 0), S_OK);
    }
    ASSERT_TRUE(Heard(*host, "Title pressed 0"));
    EXPECT_EQ(browser->SendInput(0, WM_KEYDOWN, 'H', 0, 0), S_OK);
    EXPECT_EQ(browser->SendInput(0, WM_CHAR, 'h', 0, 0), S_OK);
    EXPECT_EQ(browser->SendInput(0, WM_KEYUP, 'H', 0, 0), S_OK);
    EXPECT_EQ(browser->SendInput(0, WM_CHAR, 0xD83D, 0, 0), S_OK);  // one character in two
    EXPECT_EQ(browser->SendInput(0, WM_CHAR, 0xDE00, 0, 0), S_OK);
    EXPECT_TRUE(Heard(*host, "Title typed h\xF0\x9F\x98\x80"));
}

}  // namespace
}  // namespace haldor::chromium::testing
