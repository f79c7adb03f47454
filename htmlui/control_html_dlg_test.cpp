#include "htmlui/control_html_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/html_dialog_template.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/wait.h"
#include "platform/module/executable_folder_testing.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

using browser_testing::Inspect;
using browser_testing::TestPage;
using haldor::ManualClock;

constexpr const WCHAR* kAddress = u"https://pages.test/shell.html";

class HtmlDialogTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        // Nothing from an earlier test may be left in this thread's queue.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        page->HoldLoads(true);
        browser_testing::InstallPage(kAddress, page);
        dialog->SetPage(kAddress, u"");
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    bool Loaded() const {
        return WaitForSingleObject(dialog->PageLoadedEvent(), 0) == WAIT_OBJECT_0;
    }

    // Ends the held load from another thread once the browser shows the page; the clock moves
    // on only when that fails, so a wait that missed the load ends and the test fails on it.
    static std::thread FinishLoadLater(std::shared_ptr<TestPage> page, bool fail = false) {
        return std::thread([page, fail] {
            const bool shown =
                haldor::testing::WaitUntil([&page] { return !page->BrowserId().empty(); });
            const HRESULT hr = !shown ? E_FAIL
                               : fail ? page->FailLoad(-105, u"unreachable").get()
                                      : page->FinishLoad().get();
            if (FAILED(hr)) {
                ADD_FAILURE() << "the load could not be ended";
                ManualClock::Advance(60000);
            }
        });
    }

    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

// A load that ends, or fails, ends the wait; the clock never moves, so only the load can.
TEST_F(HtmlDialogTest, NavigateAndWaitReturnsOnceTheLoadEnded) {
    ManualClock clock{1000};
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed load" : "finished load");
        const std::u16string address = fail ? u"https://pages.test/a" : u"https://pages.test/b";
        auto held = std::make_shared<TestPage>();
        held->HoldLoads(true);
        browser_testing::InstallPage(address, held);
        CControlHtmlDlg loading;
        loading.SetPage(address.c_str(), u"");
        std::thread finisher = FinishLoadLater(held, fail);
        EXPECT_EQ(loading.NavigateAndWait(60000), S_OK);
        finisher.join();
        EXPECT_EQ(WaitForSingleObject(loading.PageLoadedEvent(), 0), WAIT_OBJECT_0);
        ASSERT_NE(loading.Browser(), nullptr);
        EXPECT_EQ(Inspect(loading.Browser())->url, address);
    }
}

// A second load resets the event and uses the same browser.
TEST_F(HtmlDialogTest, EachLoadWaitsAnewInTheSameBrowser) {
    page->HoldLoads(false);
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    ASSERT_TRUE(haldor::testing::WaitUntil([this] { return Loaded(); }));
    page->HoldLoads(true);
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(browser_testing::Journal().CountOf("CreateBrowser"), 1u);
    EXPECT_EQ(browser_testing::Journal().CountOf("Navigate"), 2u);
}

TEST_F(HtmlDialogTest, NavigateAndWaitWithoutTimeOnlyStartsTheLoad) {
    ManualClock clock{1000};
    EXPECT_EQ(dialog->NavigateAndWait(0), S_OK);
    EXPECT_FALSE(Loaded());
    ASSERT_EQ(page->FinishLoad().get(), S_OK);
    EXPECT_TRUE(haldor::testing::WaitUntil([this] { return Loaded(); }));
}

TEST_F(HtmlDialogTest, ALoadThatNeverEndsIsWaitedForOnlyItsTime) {
    ManualClock clock{1000};
    std::thread advancer([] {
        haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() > 0; });
        ManualClock::Advance(300);
    });
    EXPECT_EQ(dialog->NavigateAndWait(300), S_OK);
    advancer.join();
    EXPECT_FALSE(Loaded());
}

// A load that could not start is not waited for: the event is signalled at once.
TEST_F(HtmlDialogTest, AFailureToLoadIsReturnedAndEndsTheWait) {
    ManualClock clock{1000};
    browser_testing::Failures().Add("Navigate", E_ACCESSDENIED);
    EXPECT_EQ(dialog->NavigateAndWait(60000), E_ACCESSDENIED);
    EXPECT_TRUE(Loaded());

    CControlHtmlDlg other;
    other.SetPage(kAddress, u"");
    browser_testing::Failures().Add("CreateBrowser", E_OUTOFMEMORY);
    EXPECT_EQ(other.NavigateAndWait(60000), E_OUTOFMEMORY);
    EXPECT_EQ(other.Browser(), nullptr);
    EXPECT_EQ(WaitForSingleObject(other.PageLoadedEvent(), 0), WAIT_OBJECT_0);

    CControlHtmlDlg noPage;
    EXPECT_EQ(noPage.NavigateAndWait(0), E_UNEXPECTED);
}

TEST_F(HtmlDialogTest, MarkupLoadsWithTheParametersAsItsAddress) {
    dialog->SetPage(u"<p>shell</p>", u"https://base.test/");
    EXPECT_EQ(dialog->NavigateAndWait(0), S_OK);
    const auto shown = Inspect(dialog->Browser());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->url, u"https://base.test/");
    EXPECT_EQ(shown->content, u"<p>shell</p>");
}

TEST_F(HtmlDialogTest, ScriptsRunInTheMainFrameOnceThereIsABrowser) {
    EXPECT_EQ(dialog->ExecuteScript(u"OnInitDone();"), E_UNEXPECTED);
    ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
    EXPECT_EQ(dialog->ExecuteScript(u"OnInitDone();"), S_OK);
    const auto shown = Inspect(dialog->Browser());
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->frames.at(u"").scripts.empty());
    EXPECT_EQ(shown->frames.at(u"").scripts.back(), u"OnInitDone();");
}

// The window's creation makes the browser as a window of its own inside the dialog, with the
// cookie settings of the extra configuration and nothing else of it, and waits for the page.
TEST_F(HtmlDialogTest, TheWindowsCreationLoadsThePageInAChildBrowser) {
    ManualClock clock{1000};
    dialog->SetExtraConfiguration(
        u"<configuration cookiepath=\"/cookies\" web_security=\"0\" localrequestctx=\"1\"/>");
    std::thread finisher = FinishLoadLater(page);
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    finisher.join();
    EXPECT_TRUE(Loaded());
    const auto shown = Inspect(dialog->Browser());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowType, u"child");
    EXPECT_EQ(GetParent(shown->window), dialog->m_hWnd);
    EXPECT_NE(shown->configuration.find(u"cookiepath=\"/cookies\""), std::u16string::npos);
    EXPECT_NE(shown->configuration.find(u"localrequestctx=\"1\""), std::u16string::npos);
    EXPECT_NE(shown->configuration.find(u"web_security=\"1\""), std::u16string::npos);
}

// The first load of a window is bounded: without a time of its own the dialog waits 1000 ms.
TEST_F(HtmlDialogTest, TheFirstLoadOfAWindowIsBounded) {
    ManualClock clock{1000};
    std::thread advancer([] {
        haldor::testing::WaitUntil([] { return ManualClock::PendingWaitCount() > 0; });
        ManualClock::Advance(1000);
    });
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    advancer.join();
    EXPECT_FALSE(Loaded());
    EXPECT_NE(dialog->Browser(), nullptr);
}

TEST_F(HtmlDialogTest, AWindowWithoutAPageMakesNoBrowser) {
    CControlHtmlDlg empty;
    ASSERT_TRUE(empty.Create(kControlHtmlDlgTemplate));
    EXPECT_EQ(empty.Browser(), nullptr);
    EXPECT_EQ(browser_testing::Journal().CountOf("CreateBrowser"), 0u);
}

TEST_F(HtmlDialogTest, ClosingTheShellPostsTheQuitMessage) {
    for (BOOL endsProgram : {TRUE, FALSE}) {
        CControlHtmlDlg shell;
        shell.m_closeEndsProgram = endsProgram;
        ASSERT_TRUE(shell.Create(kControlHtmlDlgTemplate));
        shell.SendMessage(WM_CLOSE);
        MSG msg;
        EXPECT_EQ(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE,
                  endsProgram != FALSE);
        EXPECT_TRUE(IsWindow(shell.m_hWnd));
    }
}

// The browser goes with the window; a dialog that never had one lets it go when it is deleted.
TEST_F(HtmlDialogTest, TheBrowserIsReleasedWithTheDialog) {
    ASSERT_EQ(page->FinishLoad().get(), E_UNEXPECTED);  // nothing shows the page yet
    page->HoldLoads(false);
    ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
    ASSERT_NE(dialog->Browser(), nullptr);
    dialog->DestroyWindow();
    EXPECT_EQ(dialog->Browser(), nullptr);
    EXPECT_TRUE(
        haldor::testing::WaitUntil([] { return browser_testing::LiveObjects().Count() == 0; }));

    CControlHtmlDlg windowless;
    windowless.SetPage(kAddress, u"");
    ASSERT_EQ(windowless.NavigateAndWait(0), S_OK);
    EXPECT_GT(browser_testing::LiveObjects().Count(), 0u);
}

// The flag word shapes the window before its first message reaches the dialog.
TEST_F(HtmlDialogTest, TheFlagWordShapesTheWindowsStyles) {
    CControlHtmlDlg shaped;
    shaped.m_mode = 0x2 | 0x10 | 0x20;
    ASSERT_TRUE(shaped.Create(kControlHtmlDlgTemplate));
    const auto style = static_cast<DWORD>(GetWindowLongW(shaped.m_hWnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(shaped.m_hWnd, GWL_EXSTYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_MAXIMIZEBOX), WS_CAPTION | WS_MAXIMIZEBOX);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0u);
}

TEST(HtmlDialogPageTest, AFileNameIsReadFromTheProgramsFolder) {
    module_testing::SetExecutableFolder(u"/opt/haldor");
    const struct {
        const WCHAR* given;
        const WCHAR* page;
    } cases[] = {
        {u"panel.html", u"/opt/haldor\\panel.html"},
        {u"pages\\a b.html", u"/opt/haldor\\pages\\a b.html"},
        {u":x", u"/opt/haldor\\:x"},  // its only colon is its first character
        {u"C:\\x\\p.html", u"C:\\x\\p.html"},
        {u"https://x/p.html", u"https://x/p.html"},
        {u"\\\\srv\\share\\p.html", u"\\\\srv\\share\\p.html"},
        {u"/srv/pages/p.html", u"/srv/pages/p.html"},
        {u"<html>x</html>", u"<html>x</html>"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        CControlHtmlDlg dialog;
        dialog.SetPage(c.given, u"base");
        EXPECT_EQ(dialog.m_page, CString(c.page)) << "case " << (&c - cases);
        EXPECT_EQ(dialog.m_pageParameters, CString(u"base"));
    }
    module_testing::ResetExecutableFolder();
}

}  // namespace
