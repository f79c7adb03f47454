#include "htmlui/html_dialog_new_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "common/pipes/pipe_test_support.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/action_ui_event_test_support.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/html_window_params.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::ui::testing::PumpUntil;
using haldor::ui::testing::TakeShellExecuteRequests;
using ui_event_testing::ActionEvent;

constexpr const WCHAR* kPage = u"https://pages.test/page.html";
constexpr const WCHAR* kPopupPage = u"https://pages.test/popup.html";

class NewWindowTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        TakeShellExecuteRequests();
        opener->m_mainDialog = &main;
        opener->m_groupName = u"globalscript:clock";
        opener->m_trustLevel = 20;
        ASSERT_TRUE(opener->Create(kControlHtmlDlgTemplate));
        // An in-game page's pipe is named after it: no other test process serves that pipe.
        CString applicationName(pipe_testing::ProcessOwnName(u"HaldorTest").c_str());
        ASSERT_EQ(main.DispatchProperty(u"tovrel:appname", applicationName, false, 255), S_OK);
    }
    void TearDown() override {
        opener.reset();
        main.ReleaseInGameOverlays();
        CWnd::DeleteTempMap();
        BrowserComponentTest::TearDown();
    }

    // The page of the opener opens `url` in the window `name` from its frame "side"; the
    // component's own reference to the new browser is let go afterwards, as it does.
    HRESULT Open(const WCHAR* url, const WCHAR* name) {
        const ComPtr<ICefBrowser> browser = NewBrowser();
        return opener->OnNewWindow(url, browser.Get(), name, 0, u"side");
    }
    // Runs what the opener's page queued, as its window does.
    void RunQueued() {
        MSG msg;
        while (PeekMessageW(&msg, opener->m_hWnd, kHtmlDialogUIEventMessage,
                            kHtmlDialogUIEventMessage, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    void SetOptions(const WCHAR* name, const WCHAR* text) {
        CHtmlWindowParams params;
        ParseHtmlWindowParams(params, text);
        opener->m_windowOptions.SetWindowParams(name, params);
    }
    CControlHtmlDlg* Popup(const WCHAR* name) {
        const auto found = opener->m_namedWindows.find(name);
        return found == opener->m_namedWindows.end() ? nullptr : found->second.get();
    }

    CHaldorDlg main;
    std::unique_ptr<CControlHtmlDlg> opener = std::make_unique<CControlHtmlDlg>();
};

// What the window's name and address make of a window the page opens: a popup of the opener,
// the desktop's browser for a web address, or nothing.
TEST_F(NewWindowTest, TheNameAndTheAddressDecideWhatOpens) {
    struct Case {
        const WCHAR* name;
        const WCHAR* url;
        HRESULT answer;
        const char16_t* openedOnDesktop;  // null: nothing
        bool popup;
    };
    const Case cases[] = {
        {u"win", kPage, S_OK, nullptr, true},
        {u"Overlay", kPage, S_OK, nullptr, true},  // names compare with case
        {u"_blank", u"about:blank", S_OK, nullptr, true},
        {u"", u"about:blank", S_OK, nullptr, true},
        {u"_blank", kPage, S_FALSE, kPage, false},
        {u"", u"HTTP://PAGES.TEST/", S_FALSE, u"HTTP://PAGES.TEST/", false},
        // A page makes the host open only web addresses: no files, no programs, no schemes that
        // run something.
        {u"_blank", u"file:///etc/passwd", S_FALSE, nullptr, false},
        {u"_blank", u"C:\\Windows\\system32\\calc.exe", S_FALSE, nullptr, false},
        {u"_blank", u"\\\\server\\share\\setup.exe", S_FALSE, nullptr, false},
        {u"", u"javascript:alert(1)", S_FALSE, nullptr, false},
        {u"", u"httpx://pages.test/", S_FALSE, nullptr, false},
        // The in-game overlay's windows are no popups. Without the overlay component (not
        // registered here) no overlay object or layer is made; an in-game page is.
        {u"overlay", kPage, S_FALSE, nullptr, false},
        {u"overlaym", kPage, S_FALSE, nullptr, false},
        {u"layer_chat", kPage, S_FALSE, nullptr, false},
        {u"layerm_chat", kPage, S_FALSE, nullptr, false},
        {u"tovrel_menu", kPage, S_OK, nullptr, false},
        {u"win", u"", S_FALSE, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)) + " " +
                     testing::PrintToString(std::u16string(c.url)));
        EXPECT_EQ(Open(c.url, c.name), c.answer);
        RunQueued();
        const auto opened = TakeShellExecuteRequests();
        if (c.openedOnDesktop != nullptr) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].verb, u"open");
            EXPECT_EQ(opened[0].file, c.openedOnDesktop);
            EXPECT_EQ(opened[0].show, 1);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        CControlHtmlDlg* popup = Popup(c.name);
        EXPECT_EQ(popup != nullptr, c.popup);
        if (popup != nullptr) {
            EXPECT_TRUE(popup->IsWindowVisible());
            EXPECT_NE(popup->Browser(), nullptr);
        }
        opener->m_namedWindows.clear();
    }
}

// A popup opens as its options say, in the opener's group and at no more than its level, and
// knows the opener's frame that opened it.
TEST_F(NewWindowTest, APopupTakesItsOptionsAndTheOpenersGroup) {
    SetOptions(u"win", u"cx:300&cy:200&track:1&timeout:50&bkgnd:255");
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    EXPECT_EQ(Popup(u"win"), nullptr);  // shown by the opener's window thread
    RunQueued();
    CControlHtmlDlg* popup = Popup(u"win");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_mainDialog, &main);
    EXPECT_EQ(popup->m_windowOpener, opener.get());
    EXPECT_EQ(popup->m_windowOpenerFrame, CString(u"side"));
    EXPECT_EQ(popup->m_groupName, CString(u"globalscript:clock"));
    EXPECT_EQ(popup->m_trustLevel, 20u);
    EXPECT_EQ(popup->m_windowName, CString(u"win"));
    EXPECT_EQ(popup->m_initialSize.cx, 300);
    EXPECT_EQ(popup->m_initialSize.cy, 200);
    EXPECT_TRUE(popup->m_trackPlacement);
    EXPECT_EQ(popup->m_firstLoadTimeout, 50u);
    EXPECT_EQ(popup->m_backgroundColour, 255u);
    EXPECT_FALSE(popup->m_isAutoDialog);
    EXPECT_EQ(GetWindow(popup->m_hWnd, GW_OWNER), opener->m_hWnd);
}

// Options with flag 0x20000 send the name through the popup rule; "showcmd" is the desktop's
// show command; flag 0x100 makes a popup without an owner window.
TEST_F(NewWindowTest, OptionFlagsChooseThePopupRuleAndTheOwner) {
    SetOptions(u"site", u"flags:131072&showcmd:3");
    EXPECT_EQ(Open(kPage, u"site"), S_FALSE);
    const auto opened = TakeShellExecuteRequests();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].show, 3);

    SetOptions(u"free", u"flags:256");
    ASSERT_EQ(Open(kPage, u"free"), S_OK);
    RunQueued();
    ASSERT_NE(Popup(u"free"), nullptr);
    EXPECT_EQ(GetWindow(Popup(u"free")->m_hWnd, GW_OWNER), nullptr);
}

// "nopopups" refuses the window: nothing is prepared or shown, and the new browser is left to
// the component, which lets it go (the fixture checks that no browser object is left).
TEST_F(NewWindowTest, NoPopupsRefusesTheWindowAndKeepsNothing) {
    SetOptions(u"quiet", u"nopopups:1");
    EXPECT_EQ(Open(kPage, u"quiet"), S_FALSE);
    RunQueued();
    EXPECT_EQ(Popup(u"quiet"), nullptr);
    EXPECT_TRUE(TakeShellExecuteRequests().empty());
}

// A second window of the same name replaces the first, whose window goes.
TEST_F(NewWindowTest, ANameOpenedAgainReplacesItsPopup) {
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    ASSERT_NE(Popup(u"win"), nullptr);
    const HWND first = Popup(u"win")->m_hWnd;
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    ASSERT_NE(Popup(u"win"), nullptr);
    EXPECT_NE(Popup(u"win")->m_hWnd, first);
    EXPECT_FALSE(IsWindow(first));
}

// A popup whose page runs a modal loop (a child dialog, a file dialog, a menu) is not pulled from
// under it: the window of that name stays until the loop ends.
TEST_F(NewWindowTest, ANameOpenedAgainWhileItsPopupIsBusyKeepsThePopup) {
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    CControlHtmlDlg* first = Popup(u"win");
    ASSERT_NE(first, nullptr);
    const HWND firstWindow = first->m_hWnd;
    first->EnterModalChild();
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    EXPECT_EQ(Popup(u"win"), first);
    EXPECT_TRUE(IsWindow(firstWindow));
    first->LeaveModalChild();
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    // Replaced now: the first popup's window is gone (the new one may reuse its memory).
    EXPECT_FALSE(IsWindow(firstWindow));
    ASSERT_NE(Popup(u"win"), nullptr);
}

// An event of the popup's own queue that has the opener replace the popup (its page opens the
// name again, and the opener's queue runs while the event pumps messages) finds the popup kept:
// it is not deleted under its own running event.
TEST_F(NewWindowTest, APopupIsNotReplacedWhileItsOwnQueueRunsAnEvent) {
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    CControlHtmlDlg* first = Popup(u"win");
    ASSERT_NE(first, nullptr);
    const HWND firstWindow = first->m_hWnd;
    bool keptDuringTheEvent = false;
    ComPtr<ActionEvent> replacing(new ActionEvent([&] {
        EXPECT_EQ(Open(kPage, u"win"), S_OK);
        RunQueued();
        keptDuringTheEvent = Popup(u"win") == first && IsWindow(firstWindow);
    }));
    ASSERT_EQ(static_cast<CUIEventHandler&>(*first).PostUIEvent(replacing.Get()), S_OK);
    MSG msg;
    while (PeekMessageW(&msg, firstWindow, kHtmlDialogUIEventMessage, kHtmlDialogUIEventMessage,
                        PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    EXPECT_TRUE(keptDuringTheEvent);
    // Once the event has returned, the name can be opened again.
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_NE(Popup(u"win"), nullptr);
}

// The component offers the window on its own thread; the popup and its browser's window are
// made on the opener's window thread, which serves them, so the popup shows and closes.
TEST_F(NewWindowTest, AWindowOfferedOnTheComponentsThreadIsMadeOnTheWindowThread) {
    const auto openerPage = std::make_shared<browser_testing::TestPage>();
    browser_testing::InstallPage(kPage, openerPage);
    const auto popupPage = std::make_shared<browser_testing::TestPage>();
    browser_testing::InstallPage(kPopupPage, popupPage);
    opener->SetPage(kPage, u"");
    ASSERT_EQ(opener->NavigateAndWait(0), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return !openerPage->BrowserId().empty(); }));

    std::future<browser_testing::NewWindowOutcome> offered =
        openerPage->OpenWindow(kPopupPage, u"win");
    ASSERT_TRUE(PumpUntil(
        [&] { return offered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const browser_testing::NewWindowOutcome outcome = offered.get();
    EXPECT_EQ(outcome.status, S_OK);
    ASSERT_TRUE(outcome.adopted);

    RunQueued();
    CControlHtmlDlg* popup = Popup(u"win");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Browser(), outcome.adopted.Get());
    EXPECT_EQ(popup->m_windowOpener, opener.get());
    HWND browserWindow = nullptr;
    ASSERT_EQ(popup->Browser()->GetWindowHandle(&browserWindow), S_OK);
    ASSERT_NE(browserWindow, nullptr);
    EXPECT_EQ(GetWindowThreadProcessId(browserWindow, nullptr), GetCurrentThreadId());
    EXPECT_TRUE(popup->DestroyWindow());
    opener->m_namedWindows.clear();
}

// A popup whose page calls the host on the window thread waits there for its request, serving
// the thread's messages: a replacement of its name that the opener's queue runs meanwhile is
// refused, since the popup's own code is still on the stack; once the call has returned the
// name can be opened again.
TEST_F(NewWindowTest, APopupIsNotReplacedWhileItsPageCallWaitsOnTheWindowThread) {
    haldor::testing::Watchdog watchdog;
    // The main dialog's property dispatcher reads the process's objects.
    GlobalObjectsScope globals;
    const auto openerPage = std::make_shared<browser_testing::TestPage>();
    browser_testing::InstallPage(kPage, openerPage);
    const auto popupPage = std::make_shared<browser_testing::TestPage>();
    browser_testing::InstallPage(kPopupPage, popupPage);
    opener->SetPage(kPage, u"");
    ASSERT_EQ(opener->NavigateAndWait(0), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return !openerPage->BrowserId().empty(); }));
    std::future<browser_testing::NewWindowOutcome> offered =
        openerPage->OpenWindow(kPopupPage, u"win");
    ASSERT_TRUE(PumpUntil(
        [&] { return offered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_EQ(offered.get().status, S_OK);
    RunQueued();
    CControlHtmlDlg* first = Popup(u"win");
    ASSERT_NE(first, nullptr);
    const HWND firstWindow = first->m_hWnd;
    ASSERT_TRUE(PumpUntil([&] { return !popupPage->BrowserId().empty(); }));

    // The opener's replacement is queued first, so the popup's wait dispatches it.
    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    const browser_testing::PageCallOutcome outcome =
        popupPage->CallHostHere(u"AppGetProperty", {browser_testing::PageValue::Text(u"x")});
    EXPECT_EQ(outcome.status, S_OK);
    EXPECT_EQ(Popup(u"win"), first);
    EXPECT_TRUE(IsWindow(firstWindow));

    ASSERT_EQ(Open(kPage, u"win"), S_OK);
    RunQueued();
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_NE(Popup(u"win"), nullptr);
}

// Without the main dialog, nothing opens.
TEST_F(NewWindowTest, WithoutTheMainDialogNothingOpens) {
    opener->m_mainDialog = nullptr;
    EXPECT_EQ(Open(u"about:blank", u"_blank"), S_FALSE);
    RunQueued();
    EXPECT_TRUE(opener->m_namedWindows.empty());
}

// The executor shows only a popup with its browser.
TEST_F(NewWindowTest, APopupRequestWithoutABrowserIsUnexpected) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    ASSERT_EQ(CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request), S_OK);
    request->Code = kNamedPopupRequestCode;
    EXPECT_EQ(ShowNamedPopup(*opener, *request), E_UNEXPECTED);
}

}  // namespace
