#include "htmlui/html_dialog_new_dialog2.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/html_ui_event.h"
#include "platform/clock/test_watchdog.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/bstr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

using browser_testing::Inspect;
using haldor::mfc::testing::ScriptModalStep;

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
