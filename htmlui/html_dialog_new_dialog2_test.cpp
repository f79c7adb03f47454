#include "htmlui/html_dialog_new_dialog2.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/action_ui_event_test_support.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/html_ui_event.h"
#include "items/video_item.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/events.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

using browser_testing::Inspect;
using haldor::mfc::testing::ScriptModalStep;
using ui_event_testing::ActionEvent;

constexpr const WCHAR* kChildPage = u"https://pages.test/child.html";
constexpr const WCHAR* kOpenerPage = u"https://pages.test/opener.html";
constexpr const WCHAR* kInvalidArgument = u"result:2147942487";
constexpr const WCHAR* kBusy = u"result:2147942570";

PageCallArgument Text(const WCHAR* text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text != nullptr ? SysAllocString(text) : nullptr;
    PageCallArgument argument(value);
    VariantClear(&value);
    return argument;
}

PageCallArgument Number(LONG number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return PageCallArgument(value);
}

class NewDialog2Test : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        browser_testing::InstallPage(kChildPage, std::make_shared<browser_testing::TestPage>());
        opener.m_groupName = u"globalscript:clock";
        opener.m_trustLevel = 20;
        ASSERT_TRUE(opener.Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request), S_OK);
    }
    void TearDown() override {
        haldor::mfc::testing::ClearModalSteps();
        opener.DestroyWindow();
        openerDialog.reset();
        BrowserComponentTest::TearDown();
    }

    CString Open() { return NewDialog2Operation(&opener, arguments, request.Get()); }

    // Gone before the fixture checks that the component's objects are.
    std::unique_ptr<CControlHtmlDlg> openerDialog = std::make_unique<CControlHtmlDlg>();
    CControlHtmlDlg& opener = *openerDialog;
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    std::vector<PageCallArgument> arguments{Text(kChildPage)};
};

TEST_F(NewDialog2Test, WithoutAPageTextNothingOpens) {
    const std::vector<std::vector<PageCallArgument>> cases = {
        {}, {Number(5)}, {Text(nullptr)}, {Number(5), Text(kChildPage)}};
    for (const auto& refused : cases) {
        arguments = refused;
        EXPECT_EQ(Open(), CString(kInvalidArgument));
        EXPECT_EQ(opener.m_ownedDialog, nullptr);
    }
    EXPECT_EQ(haldor::mfc::testing::PendingModalSteps(), 0u);
}

// The child runs modally inside the opener, in the opener's group and at no more than its level,
// and its page's result is the answer.
TEST_F(NewDialog2Test, TheChildRunsModallyAndItsResultIsTheAnswer) {
    CControlHtmlDlg* seen = nullptr;
    ScriptModalStep([&](CDialog& dialog) {
        auto& child = static_cast<CControlHtmlDlg&>(dialog);
        seen = &child;
        EXPECT_EQ(child.m_opener, &opener);
        EXPECT_EQ(child.m_openerRequest.Get(), request.Get());
        EXPECT_EQ(child.m_groupName, CString(u"globalscript:clock"));
        EXPECT_EQ(child.m_trustLevel, 20u);
        EXPECT_EQ(child.m_page, CString(kChildPage));
        EXPECT_EQ(opener.BusyCount(), 1);
        child.SetDialogResult(u"picked:3");
        child.EndDialog(IDOK);
    });
    EXPECT_EQ(Open(), CString(u"dialog:picked:3"));
    EXPECT_EQ(opener.BusyCount(), 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(opener.m_ownedDialog.get(), seen);  // kept, its window gone
    EXPECT_FALSE(IsWindow(seen->m_hWnd));
}

// With only a page, the child keeps what a new dialog starts with: a title given without
// options, or options that are no text, are not used.
TEST_F(NewDialog2Test, WithoutOptionTextTheChildKeepsItsOwnSettings) {
    const std::vector<std::vector<PageCallArgument>> cases = {
        {Text(kChildPage)},
        {Text(kChildPage), Text(nullptr), Text(nullptr), Text(u"Ignored")},
        {Text(kChildPage), Text(nullptr), Number(5), Text(u"Ignored"), Number(1), Number(2)},
    };
    for (const auto& given : cases) {
        arguments = given;
        ScriptModalStep([&](CDialog& dialog) {
            auto& child = static_cast<CControlHtmlDlg&>(dialog);
            const CControlHtmlDlg fresh;
            EXPECT_EQ(child.m_title, CString());
            EXPECT_EQ(child.m_initialSize.cx, 0);
            EXPECT_EQ(child.m_initialSize.cy, 0);
            EXPECT_EQ(child.m_mode, 0u);
            EXPECT_EQ(child.m_border.m_minimumWidth, fresh.m_border.m_minimumWidth);
            EXPECT_EQ(child.m_border.m_minimumHeight, fresh.m_border.m_minimumHeight);
            EXPECT_EQ(child.m_loadEndScript, CString());
            EXPECT_EQ(child.m_extraConfiguration, CString());
            CHtmlWindowParams defaults;
            EXPECT_FALSE(child.m_windowOptions.FindNewWindowParams(u"any", defaults));
            dialog.EndDialog(IDOK);
        });
        EXPECT_EQ(Open(), CString(u"dialog:"));
    }
    EXPECT_EQ(haldor::mfc::testing::PendingModalSteps(), 0u);
}

// Options, title, extra configuration and load-end script all reach the child before its window
// is made; options asking for it become the child's defaults, not the opener's.
TEST_F(NewDialog2Test, OptionsTitleAndLoadEndScriptReachTheChild) {
    constexpr const WCHAR* kOptions =
        u"cx:640&cy:480&min_cx:320&min_cy:200&track:1&flags:2&timeout:2500&bkgnd:16711680&"
        u"setasdefaults:1&showcmd:3";
    constexpr const WCHAR* kExtra = u"<configuration cookiepath=\"jar\"/>";
    arguments = {Text(kChildPage), Text(u"https://pages.test/"),
                 Text(kOptions),   Text(u"Picker"),
                 Text(kExtra),     Text(u"loaded();")};
    ScriptModalStep([&](CDialog& dialog) {
        auto& child = static_cast<CControlHtmlDlg&>(dialog);
        EXPECT_EQ(child.m_initialSize.cx, 640);
        EXPECT_EQ(child.m_initialSize.cy, 480);
        EXPECT_EQ(child.m_border.m_minimumWidth, 320);
        EXPECT_EQ(child.m_border.m_minimumHeight, 200);
        const SIZE minimum = child.m_minimumSize.Get();
        EXPECT_EQ(minimum.cx, 320);
        EXPECT_EQ(minimum.cy, 200);
        EXPECT_EQ(child.m_title, CString(u"Picker"));
        EXPECT_TRUE(child.m_trackPlacement);
        EXPECT_EQ(child.m_mode, 2u);
        EXPECT_EQ(child.m_firstLoadTimeout, 2500u);
        EXPECT_EQ(child.m_backgroundColour, 0x00FF0000u);
        EXPECT_EQ(child.m_extraConfiguration, CString(kExtra));
        EXPECT_EQ(child.m_loadEndScript, CString(u"loaded();"));
        EXPECT_EQ(child.m_baseUrl, CString(u"https://pages.test/"));

        CHtmlWindowParams defaults;
        ASSERT_TRUE(child.m_windowOptions.FindNewWindowParams(u"any", defaults));
        CHtmlWindowParams expected;
        ParseHtmlWindowParams(expected, kOptions);
        expected.title = u"Picker";
        expected.set = 1;
        EXPECT_EQ(defaults, expected);
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(Open(), CString(u"dialog:"));
    CHtmlWindowParams openerDefaults;
    EXPECT_FALSE(opener.m_windowOptions.FindNewWindowParams(u"any", openerDefaults));
}

// The child works with the item of the opener's first slot while it runs and gives it back when
// its loop ends, whatever it made of it; the opener keeps its own raise.
TEST_F(NewDialog2Test, TheOpenersItemIsTheChildsUntilItsLoopEnds) {
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
    opener.m_attachedItems[0].SetActive(1);
    opener.m_attachedItems[0].Attach(item.Get());
    ASSERT_EQ(item->attachCount, 1);
    ScriptModalStep([&](CDialog& dialog) {
        auto& child = static_cast<CControlHtmlDlg&>(dialog);
        EXPECT_EQ(child.m_attachedItems[0].GetItem(), item);
        EXPECT_EQ(child.m_attachedItems[1].GetItem(), nullptr);
        child.m_attachedItems[0].SetActive(1);
        EXPECT_EQ(item->attachCount, 2);
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(Open(), CString(u"dialog:"));
    ASSERT_NE(opener.m_ownedDialog, nullptr);
    EXPECT_EQ(opener.m_ownedDialog->m_attachedItems[0].GetItem(), nullptr);
    EXPECT_EQ(item->attachCount, 1);
    EXPECT_EQ(opener.m_attachedItems[0].GetItem(), item);
    opener.DetachVideoItems();
    EXPECT_EQ(item->attachCount, 0);
}

// A second request run inside the first child's modal loop must not delete that child under
// its own loop; once the loop has ended, the next request replaces the child.
TEST_F(NewDialog2Test, ARequestFromInsideTheChildsLoopIsRefusedWhileItRuns) {
    ScriptModalStep([&](CDialog& dialog) {
        EXPECT_EQ(Open(), CString(kBusy));
        EXPECT_EQ(opener.m_ownedDialog.get(), &dialog);
        EXPECT_TRUE(dialog.IsModalLoopRunning());
        static_cast<CControlHtmlDlg&>(dialog).SetDialogResult(u"first");
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(Open(), CString(u"dialog:first"));

    // A fresh child: nothing set as its result.
    ScriptModalStep([](CDialog& dialog) { dialog.EndDialog(IDOK); });
    EXPECT_EQ(Open(), CString(u"dialog:"));
    EXPECT_EQ(haldor::mfc::testing::PendingModalSteps(), 0u);
}

// The child's creation waits for its page, serving the thread's messages: a second request the
// opener's queue runs meanwhile must not delete the child under its own creation.
TEST_F(NewDialog2Test, ARequestWhileTheChildWaitsForItsPageIsRefused) {
    haldor::testing::Watchdog watchdog;
    const auto childPage = std::make_shared<browser_testing::TestPage>();
    childPage->HoldLoads(true);
    browser_testing::InstallPage(kChildPage, childPage);
    CControlHtmlDlg* waitingChild = nullptr;
    CString answerDuringTheWait;
    ComPtr<ActionEvent> second(new ActionEvent([&] {
        waitingChild = opener.m_ownedDialog.get();
        answerDuringTheWait = Open();
        // Ends the wait without the page.
        SetEvent(waitingChild->PageLoadedEvent());
    }));
    ASSERT_EQ(static_cast<CUIEventHandler&>(opener).PostUIEvent(second.Get()), S_OK);
    CDialog* looping = nullptr;
    ScriptModalStep([&](CDialog& dialog) {
        looping = &dialog;
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(Open(), CString(u"dialog:"));
    EXPECT_EQ(answerDuringTheWait, CString(kBusy));
    ASSERT_NE(waitingChild, nullptr);
    EXPECT_EQ(looping, waitingChild);
    EXPECT_EQ(opener.m_ownedDialog.get(), waitingChild);
}

// The opener's frame that asked for the child hears of the child's navigation, loads and title,
// each text one literal with its value, whatever the child's page puts in it.
TEST_F(NewDialog2Test, TheOpenersFrameHearsOfTheChildsNavigationLoadsAndTitle) {
    opener.DestroyWindow();
    auto openerPage = std::make_shared<browser_testing::TestPage>();
    openerPage->AddFrame(u"list", u"https://pages.test/list.html");
    browser_testing::InstallPage(kOpenerPage, openerPage);
    auto childPage = std::make_shared<browser_testing::TestPage>();
    childPage->SetTitle(u"it's \"done\"\n");
    browser_testing::InstallPage(kChildPage, childPage);
    opener.SetPage(kOpenerPage, u"");
    ASSERT_TRUE(opener.Create(kControlHtmlDlgTemplate));
    ASSERT_NE(opener.Browser(), nullptr);
    ASSERT_EQ(opener.NavigateAndWait(0), S_OK);
    request->SetFrame(u"list", 0);

    const std::vector<std::u16string> expected = {
        u"OnDialogBeforeNavigation('https://pages.test/child.html');",
        u"OnDialogLoadStart('https://pages.test/child.html');",
        u"OnDialogLoadEnd('https://pages.test/child.html', 200);",
        u"OnDialogTitleChange('it\\'s \"done\"\\n');",
    };
    std::vector<std::u16string> heard;
    ScriptModalStep([&](CDialog& dialog) {
        haldor::testing::WaitUntil([&] {
            heard = Inspect(opener.Browser())->frames[u"list"].scripts;
            return heard.size() >= expected.size();
        });
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(Open(), CString(u"dialog:"));
    EXPECT_EQ(heard, expected);
}

}  // namespace
