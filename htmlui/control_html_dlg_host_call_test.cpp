// A page's call of a host function, from end to end: the page of one HTML dialog calls
// "CallHostFunc", the main dialog's host context runs the function in the shell page of another,
// the shell page answers through "_resultHostCallback" or "_errorHostCallback", and the answer
// reaches the calling frame of the first page with the number its call was given.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app/host_context_cef.h"
#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/script_call_text.h"
#include "platform/kernel/wait.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"

namespace {

using browser_testing::Inspect;
using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using browser_testing::TestPage;
using haldor::ui::testing::PumpUntil;

constexpr const WCHAR* kPageAddress = u"https://pages.test/caller.html";
constexpr const WCHAR* kShellAddress = u"https://pages.test/shell.html";
constexpr const WCHAR* kCallerSideFrame = u"side";
// What the shell page answers: text that breaks a script copied as it is.
constexpr const char16_t* kResult = u"it's \"done\"\r\n\u2028</script>";
constexpr const char16_t* kError = u"no such \\ thing";

// The number a host function's call was given in the script that runs it:
// "... = Host<function>(<number>, ...": 0 when the script calls no such function.
INT HostCallNumber(const std::u16string& script, const std::u16string& function) {
    const std::u16string call = u"Host" + function + u"(";
    const std::size_t start = script.find(call);
    if (start == std::u16string::npos) {
        return 0;
    }
    INT number = 0;
    for (std::size_t index = start + call.size();
         index < script.size() && script[index] >= u'0' && script[index] <= u'9'; ++index) {
        number = number * 10 + (script[index] - u'0');
    }
    return number;
}

class HostCallTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        page->AddFrame(kCallerSideFrame, u"https://pages.test/side.html");
        Show(*caller, kPageAddress, page);
        Show(*shell, kShellAddress, shellPage);
        // As at start-up: the host context runs its calls in the shell page, and the shell
        // dialog takes the page's answers to it.
        ASSERT_EQ(CreateHostContext(shell->Browser(), host.GetAddressOf()), S_OK);
        main.SetHostContext(host.Get());
        shell->SetHostContext(host.Get());
        shellPage->SetScriptHandler(
            [this](const std::u16string&, const std::u16string& script) { Serve(script); });
    }
    void TearDown() override {
        shellPage->SetScriptHandler(nullptr);
        shellPage->WaitIdle();
        shell->SetHostContext(nullptr);
        main.ReleaseHostContext();
        host.Reset();
        caller.reset();
        shell.reset();
        BrowserComponentTest::TearDown();
    }

    void Show(CControlHtmlDlg& dialog, const WCHAR* address, std::shared_ptr<TestPage> shown) {
        browser_testing::InstallPage(address, std::move(shown));
        dialog.SetPage(address, u"");
        dialog.m_mainDialog = &main;
        ASSERT_TRUE(dialog.Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog.NavigateAndWait(0), S_OK);
        ASSERT_TRUE(PumpUntil(
            [&] { return WaitForSingleObject(dialog.PageLoadedEvent(), 0) == WAIT_OBJECT_0; }));
    }

    // The shell page's side, on the component's thread: "HostEcho" answers kResult and
    // "HostFail" the error kError, each once its script has run, as a page's call of the host.
    void Serve(const std::u16string& script) {
        std::lock_guard<std::mutex> hold(lock);
        shellScripts.push_back(script);
        if (const INT number = HostCallNumber(script, u"Echo")) {
            shellAnswers.push_back(shellPage->CallHost(
                u"_resultHostCallback", {PageValue::Number(number), PageValue::Text(kResult)}));
        } else if (const INT failed = HostCallNumber(script, u"Fail")) {
            shellAnswers.push_back(shellPage->CallHost(
                u"_errorHostCallback", {PageValue::Number(failed), PageValue::Text(kError)}));
        }
    }

    PageCallOutcome Call(std::vector<PageValue> arguments) {
        return page->CallHostHere(u"CallHostFunc", std::move(arguments), kCallerSideFrame);
    }
    std::vector<std::u16string> FrameScripts() const {
        const auto shown = Inspect(caller->Browser());
        const auto frame = shown->frames.find(kCallerSideFrame);
        return frame != shown->frames.end() ? frame->second.scripts : std::vector<std::u16string>{};
    }
    bool AnsweredTimes(std::size_t count) {
        return PumpUntil([&] { return FrameScripts().size() >= count; });
    }
    // What the shell dialog answered the shell page's calls, in order.
    std::vector<PageCallOutcome> ShellAnswerOutcomes() {
        std::vector<std::future<PageCallOutcome>> answers;
        {
            std::lock_guard<std::mutex> hold(lock);
            answers.swap(shellAnswers);
        }
        std::vector<PageCallOutcome> outcomes;
        for (std::future<PageCallOutcome>& answer : answers) {
            outcomes.push_back(answer.get());
        }
        return outcomes;
    }
    std::vector<std::u16string> ShellScripts() {
        std::lock_guard<std::mutex> hold(lock);
        return shellScripts;
    }

    GlobalObjectsScope globals;
    CHaldorDlg main;
    ComPtr<IZorvicHostContext> host;
    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::shared_ptr<TestPage> shellPage = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> caller = std::make_unique<CControlHtmlDlg>();
    std::unique_ptr<CControlHtmlDlg> shell = std::make_unique<CControlHtmlDlg>();

    std::mutex lock;  // guards what follows: the shell page's side runs on the component's thread
    std::vector<std::u16string> shellScripts;
    std::vector<std::future<PageCallOutcome>> shellAnswers;
};

// The result reaches the calling frame under the call's own number, its text intact, while the
// shell page saw the page's arguments, a missing one as the empty text.
TEST_F(HostCallTest, TheShellPagesResultReachesTheCallingFrame) {
    const PageCallOutcome called =
        Call({PageValue::Text(u"Echo"), PageValue::Text(u"it's"), PageValue::Empty()});
    ASSERT_EQ(called.status, S_OK);
    ASSERT_EQ(called.result.type, VT_I4);
    ASSERT_TRUE(AnsweredTimes(1));

    const std::vector<std::u16string> shellSaw = ShellScripts();
    ASSERT_EQ(shellSaw.size(), 1u);
    EXPECT_NE(shellSaw[0].find(u"HostEcho(1,'it\\'s','');"), std::u16string::npos)
        << Utf16ToUtf8(shellSaw[0]);
    const std::vector<PageCallOutcome> completions = ShellAnswerOutcomes();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].status, S_OK);
    EXPECT_EQ(completions[0].result, PageValue::Number(S_OK));

    CString expected;
    const WCHAR* const texts[] = {kResult};
    ASSERT_EQ(BuildScriptCall(expected, u"OnAsyncCallback", called.result.number, texts, 1), S_OK);
    EXPECT_EQ(FrameScripts().back(), expected.str());
    browser_testing::ExpectValidJavaScript(FrameScripts().back());
}

// A host function that fails answers the calling frame's error handler; a second call is told
// apart by its own number.
TEST_F(HostCallTest, TheShellPagesErrorReachesTheCallingFrame) {
    const PageCallOutcome first = Call({PageValue::Text(u"Fail")});
    ASSERT_EQ(first.result.type, VT_I4);
    ASSERT_TRUE(AnsweredTimes(1));
    CString expected;
    const WCHAR* const texts[] = {kError};
    ASSERT_EQ(BuildScriptCall(expected, u"OnAsyncCallError", first.result.number, texts, 1), S_OK);
    EXPECT_EQ(FrameScripts().back(), expected.str());

    const PageCallOutcome second = Call({PageValue::Text(u"Echo")});
    ASSERT_GT(second.result.number, first.result.number);
    ASSERT_TRUE(AnsweredTimes(2));
    CString answered;
    answered.Format(u"OnAsyncCallback(%d,", second.result.number);
    EXPECT_TRUE(FrameScripts().back().starts_with(answered.str()))
        << Utf16ToUtf8(FrameScripts().back());
}

// A name the shell page cannot be called by is refused by the host context: the page gets null
// and the shell page runs nothing; an answer to a call the shell page never had completes
// nothing and says so.
TEST_F(HostCallTest, ACallTheHostContextRefusesIsNullAndRunsNothing) {
    const PageCallOutcome refused = Call({PageValue::Text(u"Echo();alert(1)//")});
    EXPECT_EQ(refused.status, S_OK);
    EXPECT_EQ(refused.result.type, VT_NULL);
    shellPage->WaitIdle();
    EXPECT_TRUE(ShellScripts().empty());

    const PageCallOutcome stray = shellPage->CallHostHere(
        u"_resultHostCallback", {PageValue::Number(99), PageValue::Text(u"late")});
    EXPECT_EQ(stray.status, S_OK);
    EXPECT_EQ(stray.result, PageValue::Number(E_INVALIDARG));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_TRUE(FrameScripts().empty());
}

}  // namespace
