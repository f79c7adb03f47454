#include "app/host_context_cef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/script_dll_context.h"
#include "htmlui/script_dll_ctx.h"
#include "platform/com/com_object.h"

namespace {

using browser_testing::BrowserComponentTest;

// A callback that keeps every answer it gets.
class RecordingCallback : public ComObject<IZorvicScriptDllContext> {
public:
    struct Answer {
        std::u16string name;
        std::vector<std::u16string> values;
    };
    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override {
        Answer answer{function, {}};
        for (UINT index = 0; index < count; ++index) {
            answer.values.emplace_back(texts[index] != nullptr ? texts[index] : u"<null>");
        }
        answers.push_back(std::move(answer));
        return S_FALSE;  // passed back to the completer unchanged
    }
    HRESULT IsValid(UINT_PTR*) override { return E_NOTIMPL; }
    HRESULT IsSameContext(IUnknown*) override { return E_NOTIMPL; }

    std::vector<Answer> answers;
};

class HostContextTest : public BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        browser = NewCreatedBrowser();
        ASSERT_TRUE(browser);
        ASSERT_EQ(CreateHostContext(browser.Get(), context.GetAddressOf()), S_OK);
    }
    void TearDown() override {
        context.Reset();
        browser.Reset();
        BrowserComponentTest::TearDown();
    }

    // The scripts run in the browser's main frame, in order.
    std::vector<std::u16string> Scripts() const {
        return browser_testing::Inspect(browser.Get())->frames[u""].scripts;
    }

    static std::u16string Expected(const std::u16string& call, int id) {
        const std::u16string number = std::u16string(u"") + static_cast<char16_t>(u'0' + id);
        return u"try {\n\tvar ret = " + call + u";\n\tif (!Array.isArray(ret)) ret = [ret];\n" +
               u"\twindow.external._resultHostCallback(" + number + u", ...ret);\n" +
               u"} catch(err) {\n\twindow.external._errorHostCallback(" + number +
               u", err.message);\n}\n";
    }

    ComPtr<ICefBrowser> browser;
    ComPtr<IZorvicHostContext> context;
    ComPtr<RecordingCallback> first{new RecordingCallback};
    ComPtr<RecordingCallback> second{new RecordingCallback};
};

TEST_F(HostContextTest, ZeroArgumentsCallThePageFunctionWithTheCallIdAlone) {
    EXPECT_EQ(context->Call(u"Ping", nullptr, 0, nullptr), S_OK);
    ASSERT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Scripts()[0], Expected(u"HostPing(1)", 1));
    browser_testing::ExpectValidJavaScript(Scripts()[0]);
}

// The texts reach the page function as they were: the script literal holds their escaped form.
TEST_F(HostContextTest, ArgumentsArriveEscapedInCallOrder) {
    const WCHAR* arguments[] = {u"it's\r\nthere", u"back\\slash", u""};
    EXPECT_EQ(context->Call(u"Say_$2", arguments, 3, first.Get()), S_OK);
    ASSERT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Scripts()[0], Expected(uR"(HostSay_$2(1,'it\'s\r\nthere','back\\slash',''))", 1));
    browser_testing::ExpectValidJavaScript(Scripts()[0]);
}

TEST_F(HostContextTest, CallsThatCannotRunAreRefusedBeforeAnyScript) {
    const WCHAR* argument = u"x";
    EXPECT_EQ(context->Call(nullptr, nullptr, 0, nullptr), E_POINTER);
    EXPECT_EQ(context->Call(u"Ping", nullptr, 1, nullptr), E_POINTER);
    for (const WCHAR* name :
         {u"X(0);evil();//", u"", u"1a", u"a b", u"a.b", u"a'", u"\u00e9t\u00e9"}) {
        EXPECT_EQ(context->Call(name, &argument, 1, first.Get()), E_INVALIDARG)
            << Utf16ToUtf8(name);
    }
    EXPECT_TRUE(Scripts().empty());
    // Nothing refused took an id or a pending place.
    EXPECT_EQ(context->Call(u"Ping", nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Scripts().back(), Expected(u"HostPing(1)", 1));
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 2, u"OnAsyncCallback", nullptr, 0),
              E_INVALIDARG);
}

TEST_F(HostContextTest, WithoutATargetCallsAreUnexpected) {
    ComPtr<IZorvicHostContext> empty;
    ASSERT_EQ(CreateHostContext(nullptr, empty.GetAddressOf()), S_OK);
    EXPECT_EQ(empty->Call(u"Ping", nullptr, 0, nullptr), E_UNEXPECTED);
    EXPECT_EQ(empty->Call(nullptr, nullptr, 0, nullptr), E_POINTER);
}

// An answer to a later call drops the older calls unanswered; their ids are then unknown.
TEST_F(HostContextTest, AnAnswerOvertakesOlderCalls) {
    ASSERT_EQ(context->Call(u"One", nullptr, 0, first.Get()), S_OK);
    ASSERT_EQ(context->Call(u"Two", nullptr, 0, second.Get()), S_OK);
    EXPECT_EQ(Scripts()[1], Expected(u"HostTwo(2)", 2));

    const WCHAR* values[] = {u"done", nullptr};
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 2, u"OnAsyncCallback", values, 2),
              S_FALSE);
    ASSERT_EQ(second->answers.size(), 1u);
    EXPECT_EQ(second->answers[0].name, u"OnAsyncCallback");
    EXPECT_EQ(second->answers[0].values, (std::vector<std::u16string>{u"done", u"<null>"}));

    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 1, u"OnAsyncCallback", values, 1),
              E_INVALIDARG);
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 2, u"OnAsyncCallback", values, 1),
              E_INVALIDARG);
    EXPECT_TRUE(first->answers.empty());
    EXPECT_EQ(second->answers.size(), 1u);
}

// A call with no callback leaves its place when answered, and the answer has nobody to go to.
TEST_F(HostContextTest, AnAnsweredCallWithoutCallbackIsTakenOutAndRefused) {
    ASSERT_EQ(context->Call(u"One", nullptr, 0, nullptr), S_OK);
    ASSERT_EQ(context->Call(u"Two", nullptr, 0, second.Get()), S_OK);
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 1, u"OnAsyncCallError", nullptr, 0),
              E_INVALIDARG);
    const WCHAR* message = u"boom";
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 2, u"OnAsyncCallError", &message, 1),
              S_FALSE);
    ASSERT_EQ(second->answers.size(), 1u);
    EXPECT_EQ(second->answers[0].name, u"OnAsyncCallError");
}

TEST_F(HostContextTest, AFailedScriptRunIsReturnedAndTheCallStaysPending) {
    browser_testing::Failures().Add("ExecuteScript", E_ACCESSDENIED);
    EXPECT_EQ(context->Call(u"One", nullptr, 0, first.Get()), E_ACCESSDENIED);
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(context.Get(), 1, u"OnAsyncCallback", nullptr, 0),
              S_FALSE);
    EXPECT_EQ(first->answers.size(), 1u);
}

// A host context made elsewhere has no pending calls of ours to complete.
class ForeignHostContext : public ComObject<IZorvicHostContext> {
public:
    HRESULT Call(const WCHAR*, const WCHAR* const*, UINT, IZorvicScriptDllContext*) override {
        return S_OK;
    }
};

TEST_F(HostContextTest, OnlyTheProgramsOwnHostContextsCanBeCompleted) {
    ComPtr<ForeignHostContext> foreign(new ForeignHostContext);
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(nullptr, 1, u"OnAsyncCallback", nullptr, 0),
              E_POINTER);
    EXPECT_EQ(CZorvicScriptDllCtx::CompleteCall(foreign.Get(), 1, u"OnAsyncCallback", nullptr, 0),
              E_INVALIDARG);
}

// The context holds what is pending and its target; it lets go of both when it goes, so the
// fixture finds no object of the component left.
TEST_F(HostContextTest, TheContextReleasesItsTargetAndPendingCallbacks) {
    ASSERT_EQ(context->Call(u"One", nullptr, 0, first.Get()), S_OK);
    first->AddRef();
    EXPECT_EQ(first->Release(), 2u);  // the test's and the pending call's
    context.Reset();
    first->AddRef();
    EXPECT_EQ(first->Release(), 1u);
}

// The page answers on the component's thread, while the caller may be calling again.
TEST_F(HostContextTest, AnAnswerFromThePagesThreadCompletesTheCall) {
    auto page = std::make_shared<browser_testing::TestPage>();
    browser_testing::InstallPage(u"https://pages.test/shell.html", page);
    BSTR address = SysAllocString(u"https://pages.test/shell.html");
    ASSERT_EQ(browser->Navigate(address), S_OK);
    SysFreeString(address);
    ASSERT_TRUE(page->WaitIdle());
    std::atomic<HRESULT> answered{E_PENDING};
    IZorvicHostContext* shared = context.Get();
    page->SetScriptHandler([&answered, shared](const std::u16string&, const std::u16string&) {
        const WCHAR* value = u"42";
        answered = CZorvicScriptDllCtx::CompleteCall(shared, 1, u"OnAsyncCallback", &value, 1);
    });
    ASSERT_EQ(context->Call(u"Answer", nullptr, 0, first.Get()), S_OK);
    ASSERT_TRUE(page->WaitIdle());
    EXPECT_EQ(answered.load(), S_FALSE);
    ASSERT_EQ(first->answers.size(), 1u);
    EXPECT_EQ(first->answers[0].values, std::vector<std::u16string>{u"42"});
    page->SetScriptHandler(nullptr);
}

// The notification queue reaches the shell page through the program's own context: its scripts run
// in the named frame (the empty name: the main frame) while the context has a target; what the
// browser answers, such as a frame the page does not have, comes back.
TEST_F(HostContextTest, TheShellPageRunsTheQueuesScriptsInTheirFrame) {
    ComPtr<IZorvicHostContextCompletion> own;
    ASSERT_EQ(context->QueryInterface(uuidof<IZorvicHostContextCompletion>(),
                                      reinterpret_cast<void**>(own.GetAddressOf())),
              S_OK);
    ShellPageHost* page = own->ShellPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsPageReady(CString()));
    EXPECT_EQ(page->RunScript(CString(), u"AppOnEvent('a', '', '');"), S_OK);
    EXPECT_EQ(page->RunScript(u"side", u"AppOnEvent('b', '', '');"), E_INVALIDARG);
    EXPECT_EQ(Scripts(), std::vector<std::u16string>{u"AppOnEvent('a', '', '');"});

    static_cast<CZorvicHostContextCef*>(context.Get())->SetTarget(nullptr);
    EXPECT_FALSE(page->IsPageReady(CString()));
    EXPECT_EQ(page->RunScript(CString(), u"AppOnEvent('c', '', '');"), E_UNEXPECTED);
    EXPECT_EQ(Scripts().size(), 1u);
}

// Texts come from pages: a megabyte of characters that all need escaping goes through whole.
TEST_F(HostContextTest, ALargeArgumentIsEscapedWhole) {
    const std::u16string large(1 << 20, u'\'');
    const WCHAR* argument = large.c_str();
    ASSERT_EQ(context->Call(u"Big", &argument, 1, nullptr), S_OK);
    EXPECT_EQ(Scripts()[0].size(), Expected(u"HostBig(1,'')", 1).size() + 2 * large.size());
}

}  // namespace
