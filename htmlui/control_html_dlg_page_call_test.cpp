#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "app/script_dll_property_bag.h"
#include "common/globals/global_objects.h"
#include "common/util/string_cipher_testing.h"
#include "common/util/text_helpers.h"
#include "control/events/app_event_queue.h"
#include "control/events/shell_page_test_support.h"
#include "control/plugins/global_script_context.h"
#include "control/properties/property_call.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_cipher.h"
#include "htmlui/page_function_call.h"
#include "htmlui/page_scene_activations.h"
#include "htmlui/page_text_store_bounds.h"
#include "htmlui/page_value_test_support.h"
#include "items/event_handlers.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/kernel/wait.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using browser_testing::Inspect;
using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using browser_testing::TestPage;
using haldor::ui::testing::PumpUntil;

constexpr const WCHAR* kBridgePageAddress = u"html:bridge.html";
constexpr const WCHAR* kBridgeSideFrame = u"side";

// A main dialog whose properties and commands record how they were asked and answer what the
// test sets.
class RequestRecordingMainDialog : public CHaldorDlg {
public:
    struct Request {
        std::u16string what;  // "get", "set" or "call"
        std::u16string key;
        std::optional<std::u16string> value;  // none for a null argument
        UINT level;
    };

    HRESULT GetProperty(const WCHAR* key, BSTR* value, UINT level) override {
        requests.push_back({u"get", key, std::nullopt, level});
        if (FAILED(status)) {
            return status;
        }
        *value = SysAllocString(propertyValue.c_str());
        return status;
    }
    HRESULT SetProperty(const WCHAR* key, const WCHAR* value, UINT level) override {
        requests.push_back({u"set", key, value, level});
        return status;
    }
    HRESULT CallFunction(const WCHAR* name, const WCHAR* argument, UINT level) override {
        requests.push_back(
            {u"call", name,
             argument != nullptr ? std::optional<std::u16string>(argument) : std::nullopt, level});
        return status;
    }

    std::vector<Request> requests;
    HRESULT status = S_OK;
    std::u16string propertyValue = u"value";
};

// The shell page the main dialog's application events reach.
class CountingShellPage final : public RecordingShellPage {
public:
    std::size_t Count(std::u16string_view word) const {
        return std::count_if(scripts.begin(), scripts.end(), [word](const std::u16string& text) {
            return text.find(word) != std::u16string::npos;
        });
    }
};

class PageCallTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        RegisterHtmlDialogTemplate();
        page->AddFrame(kBridgeSideFrame, u"html:side.html");
        browser_testing::InstallPage(kBridgePageAddress, page);
        dialog->SetPage(kBridgePageAddress, u"");
        dialog->m_mainDialog = &main;
        main.m_appEventQueue.SetPageHost(&shell);
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        // A load that starts later would give the page a new script context.
        ASSERT_TRUE(PumpUntil(
            [this] { return WaitForSingleObject(dialog->PageLoadedEvent(), 0) == WAIT_OBJECT_0; }));
    }
    void TearDown() override {
        dialog.reset();
        BrowserComponentTest::TearDown();
    }

    PageCallOutcome Call(const std::u16string& name, std::vector<PageValue> arguments = {}) {
        return page->CallHostHere(name, std::move(arguments), kBridgeSideFrame);
    }
    // The scripts the calling frame was given so far.
    std::vector<std::u16string> FrameScripts() const {
        const auto shown = Inspect(dialog->Browser());
        const auto frame = shown->frames.find(kBridgeSideFrame);
        return frame != shown->frames.end() ? frame->second.scripts : std::vector<std::u16string>{};
    }
    // Runs the window's queue until the frame has been given `count` scripts.
    bool AnsweredTimes(std::size_t count) {
        return PumpUntil([&] { return FrameScripts().size() >= count; });
    }
    void JoinGroup(UINT level) {
        dialog->m_groupName = u"group";
        dialog->m_trustLevel = level;
    }

    std::vector<std::vector<PageValue>> registeredCalls;
    GlobalObjectsScope globals{{.newDialog2 = [this](CControlHtmlDlg&, PageFunctionCall& call) {
        std::vector<PageValue> seen;
        for (const PageCallArgument& argument : call.arguments) {
            seen.push_back(argument.Text() != nullptr ? PageValue::Text(argument.Text())
                                                      : PageValue::Number(argument.Value().lVal));
        }
        registeredCalls.push_back(std::move(seen));
        return CString(u"it's </script>\n");
    }}};
    CountingShellPage shell;
    RequestRecordingMainDialog main;
    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
};

// Names are compared exactly; a name the dialog does not serve, in any spelling, leaves the
// result as it was.
TEST_F(PageCallTest, NamesTheDialogDoesNotServeAreNotHandled) {
    for (const std::u16string name :
         {u"getglobalproperty", u"GETGLOBALPROPERTY", u"GetGlobalProperty ", u"newdialog2",
          u"Unknown", u"", u"CookieGet", u"DownloadFoo", u"DragDropWrapper", u"setdialogsize"}) {
        SCOPED_TRACE(std::string(Utf16ToUtf8(name)));
        const PageCallOutcome outcome = Call(name, {PageValue::Text(u"x")});
        EXPECT_EQ(outcome.status, S_FALSE);
        EXPECT_EQ(outcome.result, PageValue::Empty());
    }
    EXPECT_TRUE(main.requests.empty());
}

// The program's page with a frame of another site and a blank frame beside its own frame.
class CrossOriginPageCallTest : public PageCallTest {
protected:
    void SetUp() override {
        page->AddFrame(u"ads", u"https://ads.test/slot");
        page->AddFrame(u"blank", u"about:blank");
        PageCallTest::SetUp();
    }
};

// The dialogs' pages run with web security off, so a frame of another site can call the
// functions of the program's page through its parent; whose ever function it calls, a script of
// another origin than the top document's is refused, and so is one of an opaque origin. The
// program's own frames call each other's functions as ever.
TEST_F(CrossOriginPageCallTest, AScriptOfAnotherOriginIsRefusedAlsoThroughItsParent) {
    struct Case {
        const char* why;
        std::u16string frame;
        std::optional<std::u16string> caller;
        HRESULT status;
    };
    const Case cases[] = {
        {"the other site's own frame", u"ads", std::nullopt, E_ACCESSDENIED},
        {"the other site through the top's function", u"", u"ads", E_ACCESSDENIED},
        {"the other site through a sibling's function", kBridgeSideFrame, u"ads", E_ACCESSDENIED},
        {"an opaque origin", u"blank", std::nullopt, E_ACCESSDENIED},
        {"the program's frame through the top's function", u"", kBridgeSideFrame, S_OK},
        {"the program's frame", kBridgeSideFrame, std::nullopt, S_OK},
    };
    for (const Case& c : cases) {
        const PageCallOutcome outcome =
            page->CallHostHere(u"GetZorvicWindowType", {}, c.frame, c.caller);
        EXPECT_EQ(outcome.status, c.status) << c.why;
        EXPECT_EQ(outcome.result.type == VT_EMPTY, c.status != S_OK) << c.why;
    }
}

// "NewDialog2" is the registered table's: queued with copies of its arguments, numbered, and
// answered in the calling frame with its text as a literal.
TEST_F(PageCallTest, ARegisteredFunctionIsQueuedAndAnsweredInTheCallingFrame) {
    const std::size_t before = FrameScripts().size();
    const PageCallOutcome first =
        Call(u"NewDialog2", {PageValue::Text(u"child.html"), PageValue::Number(5)});
    ASSERT_EQ(first.status, S_OK);
    ASSERT_EQ(first.result.type, VT_I4);
    EXPECT_TRUE(registeredCalls.empty()) << "runs on the window's queue, not in the call";
    ASSERT_TRUE(AnsweredTimes(before + 1));
    ASSERT_EQ(registeredCalls.size(), 1u);
    EXPECT_EQ(registeredCalls[0],
              (std::vector<PageValue>{PageValue::Text(u"child.html"), PageValue::Number(5)}));
    const std::u16string answer = FrameScripts().back();
    EXPECT_EQ(answer, LiteralAnswer(first.result.number, u"it's </script>\n").str());
    browser_testing::ExpectValidJavaScript(answer);

    const PageCallOutcome second = Call(u"NewDialog2", {PageValue::Text(u"child.html")});
    EXPECT_EQ(second.result.number, first.result.number + 1);
}

// A queued call takes its number even when it cannot be queued, and is then never answered.
TEST_F(PageCallTest, AQueuedCallThatCannotBeQueuedFailsAndUsesUpItsNumber) {
    const PageCallOutcome first = Call(u"AppGetPropertyAsync", {PageValue::Text(u"k")});
    ASSERT_EQ(first.status, S_OK);
    ASSERT_TRUE(AnsweredTimes(1));

    CControlHtmlDlg windowless;  // its queue has no window to post to
    windowless.m_mainDialog = &main;
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = SysAllocString(u"k");
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(windowless.OnPageCall(u"AppGetPropertyAsync", &argument, 1, u"", 0,
                                    PageCaller{u"", u"html:", u"html:"}, &result),
              E_FAIL);
    EXPECT_EQ(result.vt, VT_EMPTY);
    VariantClear(&argument);

    const PageCallOutcome third = Call(u"AppGetPropertyAsync", {PageValue::Text(u"k")});
    EXPECT_EQ(third.result.number, first.result.number + 2);
    ASSERT_TRUE(AnsweredTimes(2));

    static_cast<CUIEventHandler&>(*dialog).Close();
    const std::size_t requests = main.requests.size();
    const PageCallOutcome closed = Call(u"AppGetPropertyAsync", {PageValue::Text(u"k")});
    EXPECT_EQ(closed.status, E_ABORT);
    EXPECT_EQ(closed.result, PageValue::Empty());
    const PageCallOutcome sent = Call(u"AppGetProperty", {PageValue::Text(u"k")});
    EXPECT_EQ(sent.status, E_ABORT);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(main.requests.size(), requests);
    EXPECT_EQ(FrameScripts().size(), 2u);
}

// The main dialog's properties and commands run at the dialog's script group's level, or at 255
// for a dialog of no group; the sent forms give their outcome as the call's result.
TEST_F(PageCallTest, PropertiesAndCommandsRunAtTheDialogsLevel) {
    struct Case {
        bool inGroup;
        UINT expectedLevel;
    };
    for (const Case& c : {Case{false, 255}, Case{true, 20}}) {
        SCOPED_TRACE(c.expectedLevel);
        main.requests.clear();
        if (c.inGroup) {
            JoinGroup(20);
        }
        EXPECT_EQ(Call(u"AppGetProperty", {PageValue::Text(u"Key")}).result,
                  PageValue::Text(u"value"));
        main.status = 1;  // a success other than S_OK reaches the page as it is
        EXPECT_EQ(Call(u"AppSetProperty", {PageValue::Text(u"Key"), PageValue::Text(u"v")}).result,
                  PageValue::Number(1));
        main.status = S_OK;
        EXPECT_EQ(Call(u"AppCallFunc", {PageValue::Text(u"cmd"), PageValue::Number(3)}).result,
                  PageValue::Number(S_OK));
        ASSERT_EQ(main.requests.size(), 3u);
        EXPECT_EQ(main.requests[0].key, u"Key");
        EXPECT_EQ(main.requests[1].value, u"v");
        EXPECT_EQ(main.requests[2].key, u"cmd");
        EXPECT_EQ(main.requests[2].value, u"") << "an argument that is no text is the empty one";
        for (const auto& request : main.requests) {
            EXPECT_EQ(request.level, c.expectedLevel);
        }
    }
}

TEST_F(PageCallTest, AFailedPropertyReadIsANullTextAndAFailedCommandItsCode) {
    main.status = E_ACCESSDENIED;
    EXPECT_EQ(Call(u"AppGetProperty", {PageValue::Text(u"Key")}).result, PageValue::NullText());
    EXPECT_EQ(Call(u"AppCallFunc", {PageValue::Text(u"cmd")}).result,
              PageValue::Number(E_ACCESSDENIED));
}

// Each asynchronous form answers in the calling frame: a value URL-escaped, a failure as null,
// a status as a number.
TEST_F(PageCallTest, AsynchronousFormsAnswerInTheCallingFrame) {
    main.propertyValue = u"a \"b\" </script>%";
    struct Case {
        const char16_t* name;
        std::vector<PageValue> arguments;
        HRESULT status;
        CString (*expected)(INT id, const RequestRecordingMainDialog& main);
    };
    const Case cases[] = {
        {u"AppGetPropertyAsync",
         {PageValue::Text(u"k")},
         S_OK,
         [](INT id, const RequestRecordingMainDialog& m) {
             return UrlTextAnswer(id, m.propertyValue.c_str());
         }},
        {u"AppGetPropertyAsync",
         {PageValue::Text(u"k")},
         E_ACCESSDENIED,
         [](INT id, const RequestRecordingMainDialog&) { return NullAnswer(id); }},
        {u"AppSetPropertyAsync",
         {PageValue::Text(u"k"), PageValue::Text(u"v")},
         E_INVALIDARG,
         [](INT id, const RequestRecordingMainDialog&) { return NumberAnswer(id, E_INVALIDARG); }},
        {u"AppCallFuncAsync",
         {PageValue::Text(u"cmd")},
         1,
         [](INT id, const RequestRecordingMainDialog&) { return NumberAnswer(id, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        main.status = c.status;
        const std::size_t before = FrameScripts().size();
        const PageCallOutcome outcome = Call(c.name, c.arguments);
        ASSERT_EQ(outcome.status, S_OK);
        ASSERT_EQ(outcome.result.type, VT_I4);
        ASSERT_TRUE(AnsweredTimes(before + 1));
        EXPECT_EQ(FrameScripts().back(), c.expected(outcome.result.number, main).str());
    }
}

// Without a main dialog the functions that need one fail before their arguments are looked at;
// with one, wrong arguments are refused without any work.
TEST_F(PageCallTest, ArgumentsAreCheckedAfterTheMainDialog) {
    struct Case {
        const char16_t* name;
        std::vector<PageValue> arguments;
    };
    const Case wrong[] = {
        {u"GetGlobalProperty", {}},
        {u"GetGlobalProperty", {PageValue::Text(u"a"), PageValue::Text(u"b")}},
        {u"GetProtectedProperty", {PageValue::NullText()}},
        {u"AppGetProperty", {PageValue::Number(1)}},
        {u"AppGetPropertyAsync", {}},
        {u"AppSetProperty", {PageValue::Text(u"k")}},
        {u"AppSetPropertyAsync", {PageValue::Text(u"k"), PageValue::Empty()}},
        {u"AppCallFunc", {PageValue::Number(1)}},
        {u"AppCallFuncAsync", {}},
        {u"CallHost", {}},
        {u"CallHost", {PageValue::Text(u"a"), PageValue::Text(u"b"), PageValue::Text(u"c")}},
        {u"SetBrowserProperty", {PageValue::Text(u"k")}},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        const PageCallOutcome refused = Call(c.name, c.arguments);
        EXPECT_EQ(refused.status, E_INVALIDARG);
        EXPECT_EQ(refused.result, PageValue::Empty());
        dialog->m_mainDialog = nullptr;
        EXPECT_EQ(Call(c.name, c.arguments).status, E_UNEXPECTED);
        dialog->m_mainDialog = &main;
    }
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_TRUE(main.requests.empty());
}

// The two stores: the global one by the lower-cased name, the protected one by the name as
// given; an absent name reads empty; only a dialog at level 255 reads either.
TEST_F(PageCallTest, TheTextStoresAreReadOnlyAtTheLevelTheirKeysNeed) {
    main.m_videoItemProperties.values[u"colour"] = u"red";
    main.m_protectedProperties.values[u"Secret"] = u"42";
    EXPECT_EQ(Call(u"GetGlobalProperty", {PageValue::Text(u"COLOUR")}).result,
              PageValue::Text(u"red"));
    EXPECT_EQ(Call(u"GetProtectedProperty", {PageValue::Text(u"Secret")}).result,
              PageValue::Text(u"42"));
    EXPECT_EQ(Call(u"GetProtectedProperty", {PageValue::Text(u"secret")}).result,
              PageValue::Text(u""));

    JoinGroup(254);
    for (const char16_t* name : {u"GetGlobalProperty", u"GetProtectedProperty"}) {
        const PageCallOutcome refused = Call(name, {PageValue::Text(u"colour")});
        EXPECT_EQ(refused.status, E_ACCESSDENIED);
        EXPECT_EQ(refused.result, PageValue::Empty());
    }
    JoinGroup(255);
    EXPECT_EQ(Call(u"GetGlobalProperty", {PageValue::Text(u"colour")}).result,
              PageValue::Text(u"red"));
}

// "js_to_c" logs its text; only "mousedownclient" followed by a comma and more asks for a
// caption drag.
TEST_F(PageCallTest, DebugTextAsksForACaptionDragOnlyWithItsWord) {
    struct Case {
        PageValue argument;
        HRESULT status;
        PageValue result;
    };
    const Case cases[] = {
        {PageValue::Text(u"mousedownclient,10,20"), S_OK, PageValue::Number(1)},
        {PageValue::Text(u"mousedownclient,"), S_OK, PageValue::Number(1)},
        {PageValue::Text(u"mousedownclient"), S_FALSE, PageValue::Empty()},
        {PageValue::Text(u",mousedownclient"), S_FALSE, PageValue::Empty()},
        {PageValue::Text(u"MouseDownClient,1"), S_FALSE, PageValue::Empty()},
        {PageValue::Text(u"just a line"), S_FALSE, PageValue::Empty()},
        {PageValue::NullText(), S_FALSE, PageValue::Empty()},
        {PageValue::Number(1), S_FALSE, PageValue::Empty()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.argument.text));
        const PageCallOutcome outcome = Call(u"js_to_c", {c.argument});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result, c.result);
    }
}

// However many properties a page sets and however long, the map stays within the bounds of a
// store pages write; the entries it holds can still be replaced.
TEST_F(PageCallTest, BrowserPropertiesStayWithinBounds) {
    for (std::size_t index = 0; index < kMaxPageStoreNames; ++index) {
        const PageCallOutcome set = Call(
            u"SetBrowserProperty",
            {PageValue::Text(u"k" + Utf8ToUtf16(std::to_string(index))), PageValue::Text(u"v")});
        ASSERT_EQ(set.status, S_OK) << index;
    }
    const PageCallOutcome full =
        Call(u"SetBrowserProperty", {PageValue::Text(u"one more"), PageValue::Text(u"v")});
    EXPECT_EQ(full.status, kPageStoreFull);
    EXPECT_EQ(full.result, PageValue::Empty());
    EXPECT_EQ(Call(u"SetBrowserProperty", {PageValue::Text(u"k7"), PageValue::Text(u"new")}).result,
              kPageTrue);
    const std::u16string longValue(1 << 20, u'x');
    EXPECT_EQ(
        Call(u"SetBrowserProperty", {PageValue::Text(u"k8"), PageValue::Text(longValue)}).status,
        kPageStoreFull);
    CAutoLock lock(&dialog->m_browserProperties.lock);
    EXPECT_EQ(dialog->m_browserProperties.values.size(), kMaxPageStoreNames);
    EXPECT_EQ(dialog->m_browserProperties.values[u"k7"], CString(u"new"));
    EXPECT_EQ(dialog->m_browserProperties.values[u"k8"], CString(u"v"));
}

TEST_F(PageCallTest, BrowserPropertiesAreKeptByKeyAndReplaced) {
    EXPECT_EQ(Call(u"SetBrowserProperty", {PageValue::Text(u"Key"), PageValue::Text(u"1")}).result,
              kPageTrue);
    Call(u"SetBrowserProperty", {PageValue::Text(u"Key"), PageValue::Text(u"2")});
    CAutoLock lock(&dialog->m_browserProperties.lock);
    EXPECT_EQ(dialog->m_browserProperties.values.size(), 1u);
    EXPECT_EQ(dialog->m_browserProperties.values[u"Key"], CString(u"2"));
}

TEST_F(PageCallTest, CallHostTakesOneOrTwoTexts) {
    EXPECT_EQ(Call(u"CallHost", {PageValue::Text(u"ping")}).status, S_OK);
    EXPECT_EQ(shell.Count(u"htmlcall"), 1u);
    EXPECT_EQ(shell.Count(u"ping"), 1u);
    EXPECT_EQ(Call(u"CallHost", {PageValue::Text(u"a")}).result, kPageTrue);
    EXPECT_EQ(Call(u"CallHost", {PageValue::Text(u"a"), PageValue::Text(u"b")}).status, S_OK);
    EXPECT_EQ(Call(u"CallHost", {PageValue::Text(u"a"), PageValue::Number(2)}).status,
              E_INVALIDARG);
}

// A script property bag that answers only its start texts.
class StartTextsBag : public CScriptDllPropertyBagBase {
public:
    StartTextsBag() { SetPaths(u"/opt/studio", u"/opt/studio/studio", u"<configuration/>"); }
    ULONG BeginUpdate() override { return 1; }
    ULONG EndUpdate() override { return 0; }
    HRESULT Get(const WCHAR*, BSTR*) override { return E_NOTIMPL; }
    HRESULT Put(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
};

// The start texts come from the main dialog's script bag, or are empty where neither a bag nor
// an application is there; the configuration text only for a page at level 255.
TEST_F(PageCallTest, StartTextsComeFromTheBagAndTheConfigurationOnlyAtLevel255) {
    EXPECT_EQ(Call(u"AppGetConfig").result, PageValue::Text(u""));
    EXPECT_EQ(Call(u"AppGetPath").result, PageValue::Text(u""));

    main.m_scriptPropertyBag = new StartTextsBag();
    EXPECT_EQ(Call(u"AppGetConfig").result, PageValue::Text(u"<configuration/>"));
    EXPECT_EQ(Call(u"AppGetPath").result, PageValue::Text(u"/opt/studio"));
    EXPECT_EQ(Call(u"AppGetPathName").result, PageValue::Text(u"/opt/studio/studio"));

    JoinGroup(254);
    for (const char16_t* name : {u"AppGetConfig", u"AppRestartAsAdmin"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        const PageCallOutcome refused = Call(name);
        EXPECT_EQ(refused.status, E_ACCESSDENIED);
        EXPECT_EQ(refused.result, PageValue::Empty());
    }
    EXPECT_EQ(Call(u"AppGetPath").result, PageValue::Text(u"/opt/studio"));
    main.m_scriptPropertyBag.Reset();
}

// A page's text comes back from decryption as it went in, under the same script name and tag
// only; with encryption off the call fails instead of answering the text in the clear.
TEST_F(PageCallTest, EncryptionRoundTripsUnderTheScriptNameAndTagOnly) {
    const std::u16string secret = u"secret \u00e9 text";
    JoinGroup(255);
    const PageCallOutcome encrypted = Call(u"EncryptString", {PageValue::Text(secret)});
    ASSERT_EQ(encrypted.status, S_OK);
    ASSERT_EQ(encrypted.result.type, VT_BSTR);
    EXPECT_NE(encrypted.result.text, secret);
    EXPECT_EQ(encrypted.result.text.size(), secret.size());
    EXPECT_EQ(Call(u"DecryptString", {encrypted.result}).result, PageValue::Text(secret));

    dialog->m_groupName = u"other";
    EXPECT_NE(Call(u"DecryptString", {encrypted.result}).result, PageValue::Text(secret));
    dialog->m_groupName = u"group";
    const CString builtInTag = GetHtmlDialogCipherTag();
    ASSERT_EQ(SetHtmlDialogCipherTag(u"an installation's own tag!"), S_OK);
    EXPECT_NE(Call(u"EncryptString", {PageValue::Text(secret)}).result, encrypted.result);
    ASSERT_EQ(SetHtmlDialogCipherTag(builtInTag.GetString()), S_OK);
    EXPECT_EQ(Call(u"EncryptString", {PageValue::Text(secret)}).result, encrypted.result);

    main.m_settings.m_encryption = 0;
    for (const char16_t* name : {u"EncryptString", u"DecryptString"}) {
        const PageCallOutcome refused = Call(name, {PageValue::Text(secret)});
        EXPECT_EQ(refused.status, E_FAIL);
        EXPECT_EQ(refused.result, PageValue::Empty());
    }
    main.m_settings.m_encryption = 1;
    EXPECT_EQ(Call(u"EncryptString", {PageValue::Text(u"a"), PageValue::Text(u"b")}).status,
              E_INVALIDARG);
}

// Without the cipher provider the call fails, rather than answer a null text as if that were
// the page's text encrypted.
TEST_F(PageCallTest, EncryptionWithoutTheCipherProviderFails) {
    JoinGroup(255);
    SetStringCipherProviderAvailableForTesting(false);
    for (const char16_t* name : {u"EncryptString", u"DecryptString"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        const PageCallOutcome refused = Call(name, {PageValue::Text(u"secret")});
        EXPECT_TRUE(FAILED(refused.status));
        EXPECT_EQ(refused.result, PageValue::Empty());
    }
    SetStringCipherProviderAvailableForTesting(true);
    EXPECT_EQ(Call(u"EncryptString", {PageValue::Text(u"secret")}).status, S_OK);
}

TEST(HtmlDialogCipherTagTest, OnlyATagOfItsLengthInAsciiIsTaken) {
    const CString before = GetHtmlDialogCipherTag();
    EXPECT_EQ(before.GetLength(), kHtmlDialogCipherTagLength);
    EXPECT_EQ(SetHtmlDialogCipherTag(nullptr), E_POINTER);
    EXPECT_EQ(SetHtmlDialogCipherTag(u"short"), E_INVALIDARG);
    EXPECT_EQ(SetHtmlDialogCipherTag(u"twenty-six but not ascii \u00e9"), E_INVALIDARG);
    EXPECT_EQ(GetHtmlDialogCipherTag(), before);
}

// A host call takes its number only once its arguments are good; without a host context it
// answers null, and an answer from the shell page then completes nothing.
TEST_F(PageCallTest, HostCallsCheckTheirArgumentsBeforeTakingANumber) {
    const INT before = Call(u"AppGetPropertyAsync", {PageValue::Text(u"k")}).result.number;
    EXPECT_EQ(Call(u"CallHostFunc", {PageValue::Number(1)}).status, E_INVALIDARG);
    const PageCallOutcome refused =
        Call(u"CallHostFunc", {PageValue::Text(u"Fn"), PageValue::Number(1)});
    EXPECT_EQ(refused.status, S_FALSE);
    EXPECT_EQ(refused.result, PageValue::Empty());
    EXPECT_EQ(Call(u"AppGetPropertyAsync", {PageValue::Text(u"k")}).result.number, before + 1);

    const PageCallOutcome unanswered =
        Call(u"CallHostFunc", {PageValue::Text(u"Fn"), PageValue::Text(u"a"), PageValue::Empty()});
    EXPECT_EQ(unanswered.status, S_OK);
    EXPECT_EQ(unanswered.result.type, VT_NULL);
    EXPECT_EQ(Call(u"AppGetPropertyAsync", {PageValue::Text(u"k")}).result.number, before + 3);

    for (const char16_t* name : {u"_resultHostCallback", u"_errorHostCallback"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        EXPECT_EQ(Call(name, {PageValue::Text(u"1")}).status, E_INVALIDARG);
        EXPECT_EQ(Call(name, {PageValue::Number(1), PageValue::Number(2)}).status, S_FALSE);
        EXPECT_EQ(Call(name, {PageValue::Number(1), PageValue::Text(u"r")}).result,
                  PageValue::Number(E_FAIL));
    }
}

// A page subscribes its calling frame to the events it names, or to every event and the meter
// updates, and unsubscribes the same way.
TEST_F(PageCallTest, SubscriptionsFollowTheNamedEventsOrAll) {
    CHaldorEventHandlers& handlers = main.m_eventHandlers;
    EXPECT_EQ(Call(u"AppSubscribeEvents", {PageValue::Text(u"OnA,OnB")}).result, kPageTrue);
    EXPECT_TRUE(handlers.HasHandlers(u"OnB"));
    EXPECT_FALSE(handlers.HasHandlers(u"meters-update"));
    EXPECT_EQ(Call(u"AppSubscribeEvents").result, kPageTrue);
    EXPECT_TRUE(handlers.HasHandlers(u"meters-update"));
    EXPECT_TRUE(handlers.HasHandlers(u""));

    Call(u"AppUnsubscribeEvents", {PageValue::Text(u"OnB")});
    EXPECT_FALSE(handlers.HasHandlers(u"OnB"));
    EXPECT_TRUE(handlers.HasHandlers(u"OnA"));
    Call(u"AppUnsubscribeEvents");
    EXPECT_FALSE(handlers.HasHandlers(u"meters-update"));
    EXPECT_FALSE(handlers.HasHandlers(u""));
}

// A page's subscriptions are bounded: a list past the bound is refused whole with the quota
// status, and the page keeps what it had.
TEST_F(PageCallTest, ASubscriptionPastTheBoundIsRefusedWhole) {
    CHaldorEventHandlers& handlers = main.m_eventHandlers;
    ASSERT_EQ(Call(u"AppSubscribeEvents", {PageValue::Text(u"OnA")}).result, kPageTrue);
    std::u16string events;
    for (std::size_t i = 0; i < kMaxEventRegistrationsPerSink; ++i) {
        events += u"On" + std::u16string(1, char16_t(u'A' + i % 26)) +
                  std::u16string(1 + i / 26, u'x') + u",";
    }
    const PageCallOutcome refused = Call(u"AppSubscribeEvents", {PageValue::Text(events)});
    EXPECT_EQ(refused.status, kEventHandlersFull);
    EXPECT_EQ(refused.result, PageValue::Empty());
    EXPECT_FALSE(handlers.HasHandlers(u"OnBx"));
    EXPECT_TRUE(handlers.HasHandlers(u"OnA"));

    EXPECT_EQ(Call(u"AppSubscribeEvents").result, kPageTrue) << "the empty name and the meters fit";
    EXPECT_TRUE(handlers.HasHandlers(u"meters-update"));
}

// "lockupdate" is the slot's own and answers without an item; other names need the slot's item,
// read and written at the attached-item level, and each slot is its own.
TEST_F(PageCallTest, LocalPropertiesWorkOnTheirSlotsItem) {
    EXPECT_EQ(Call(u"GetLocalProperty", {PageValue::Text(u"lockupdate")}).result,
              PageValue::Text(u"0"));
    EXPECT_EQ(Call(u"GetLocalProperty", {PageValue::Text(u"prop:visible")}).result,
              PageValue::NullText());
    EXPECT_EQ(
        Call(u"SetLocalProperty", {PageValue::Text(u"lockupdate"), PageValue::Text(u" 7x")}).result,
        kPageTrue);
    EXPECT_EQ(Call(u"GetLocalProperty", {PageValue::Text(u"lockupdate")}).result,
              PageValue::Text(u"1"));
    EXPECT_EQ(Call(u"GetLocalProperty2", {PageValue::Text(u"lockupdate")}).result,
              PageValue::Text(u"0"));

    ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
    dialog->m_attachedItems[0].Attach(item.Get());
    EXPECT_EQ(item->attachCount, 1) << "the slot is wanted active";
    EXPECT_EQ(
        Call(u"SetLocalProperty", {PageValue::Text(u"prop:visible"), PageValue::Text(u"0")}).result,
        kPageTrue);
    EXPECT_EQ(Call(u"GetLocalProperty", {PageValue::Text(u"prop:visible")}).result,
              PageValue::Text(u"0"));
    EXPECT_EQ(Call(u"GetLocalProperty2", {PageValue::Text(u"prop:visible")}).result,
              PageValue::NullText());
    EXPECT_EQ(
        Call(u"SetLocalProperty", {PageValue::Text(u"no such"), PageValue::Text(u"1")}).result,
        PageValue(PageValue{VT_BOOL, 0, {}, false}));

    EXPECT_EQ(
        Call(u"SetLocalProperty", {PageValue::Text(u"lockupdate"), PageValue::Text(u"no")}).result,
        kPageTrue);
    EXPECT_EQ(item->attachCount, 0);
    EXPECT_EQ(Call(u"GetLocalProperty", {PageValue::Text(u"lockupdate")}).result,
              PageValue::Text(u"0"));
    EXPECT_EQ(Call(u"GetLocalProperty", {PageValue::Number(1)}).status, E_INVALIDARG);
    EXPECT_EQ(Call(u"SetLocalProperty", {PageValue::Text(u"lockupdate")}).status, E_INVALIDARG);
    dialog->DetachVideoItems();
}

// A write of a name that restarts the item's source sees the counter lowered, and the raise is
// given back afterwards.
TEST_F(PageCallTest, ARefreshWriteLowersTheCounterWhileItRuns) {
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
    dialog->m_attachedItems[1].SetActive(1);
    dialog->m_attachedItems[1].Attach(item.Get());
    ASSERT_EQ(item->attachCount, 1);
    ASSERT_TRUE(IsRefreshPropertyName(u"refresh"));
    Call(u"SetLocalProperty2", {PageValue::Text(u"refresh"), PageValue::Text(u"")});
    EXPECT_EQ(item->attachCount, 1);
    dialog->DetachVideoItems();
    EXPECT_EQ(item->attachCount, 0);
}

// The asynchronous forms answer the value URL-escaped, or null, and a write's status.
TEST_F(PageCallTest, AsynchronousLocalPropertiesAnswerInTheCallingFrame) {
    ComPtr<CVideoItem> item = new CVideoItem(nullptr, nullptr);
    dialog->m_attachedItems[0].Attach(item.Get());
    const PageCallOutcome read = Call(u"GetLocalPropertyAsync", {PageValue::Text(u"prop:visible")});
    ASSERT_TRUE(AnsweredTimes(1));
    EXPECT_EQ(FrameScripts().back(), UrlTextAnswer(read.result.number, u"1").str());
    const PageCallOutcome missing =
        Call(u"GetLocalPropertyAsync2", {PageValue::Text(u"prop:visible")});
    ASSERT_TRUE(AnsweredTimes(2));
    EXPECT_EQ(FrameScripts().back(), NullAnswer(missing.result.number).str());
    const PageCallOutcome write =
        Call(u"SetLocalPropertyAsync", {PageValue::Text(u"prop:id"), PageValue::Text(u"x")});
    ASSERT_TRUE(AnsweredTimes(3));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(write.result.number, E_INVALIDARG).str());
    dialog->DetachVideoItems();
}

// One view showing a scene with one item, and a listed scene of the presentation with another.
class AttachPageCallTest : public PageCallTest {
protected:
    void SetUp() override {
        PageCallTest::SetUp();
        auto view = std::make_unique<CHaldorView>();
        view->m_videoDlg = std::make_unique<CVideoDlg>(&main, view.get());
        view->m_videoDlg->m_shownScene.Assign(shownScene.Get(), 0);
        main.m_views.push_back(std::move(view));
        shown->id = {0x1A2B3C4D, 1, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
        listed->id = {0x1A2B3C4D, 2, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
        shownScene->items.push_back(shown);
        listedScene->items.push_back(listed);
        main.presentation.placements.push_back(listedScene);
    }
    void TearDown() override {
        dialog->DetachVideoItems();
        main.m_views.front()->m_videoDlg->m_shownScene.Assign(nullptr, 0);
        main.m_views.clear();
        shownScene->items.clear();
        listedScene->items.clear();
        main.presentation.placements.clear();
        PageCallTest::TearDown();
    }
    static std::u16string IdText(const CVideoItem& item) {
        CString text;
        GuidToString(text, item.id);
        return text.str();
    }
    // Posts the call and runs the window's queue until it has run.
    PageCallOutcome Posted(const std::u16string& name, std::vector<PageValue> arguments) {
        PageCallOutcome outcome = Call(name, std::move(arguments));
        haldor::ui::testing::PumpUntilIdle();
        return outcome;
    }

    ComPtr<CVideoPlaceConfig> shownScene = new CVideoPlaceConfig();
    ComPtr<CVideoPlaceConfig> listedScene = new CVideoPlaceConfig();
    ComPtr<CVideoItem> shown = new CVideoItem(nullptr, nullptr);
    ComPtr<CVideoItem> listed = new CVideoItem(nullptr, nullptr);
};

// Attaching looks in the scene of the dialog's view or of the view named; a view that does not
// exist leaves the slot as it was, an id no item has empties it.
TEST_F(AttachPageCallTest, AttachingFindsTheItemInTheViewsScene) {
    EXPECT_EQ(
        Posted(u"AttachVideoItem", {PageValue::Text(IdText(*shown)), PageValue::Text(u"0")}).result,
        kPageTrue);
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem().Get(), shown.Get());
    Posted(u"AttachVideoItem", {PageValue::Text(IdText(*listed)), PageValue::Text(u"9")});
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem().Get(), shown.Get()) << "no view 9";
    Posted(u"AttachVideoItem", {PageValue::Text(IdText(*shown))});
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem().Get(), shown.Get()) << "the dialog has no view";
    dialog->m_viewIndex = 0;
    Posted(u"AttachVideoItem", {PageValue::Text(IdText(*listed))});
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem(), nullptr) << "not in the view's scene";
    Posted(u"AttachVideoItem2", {PageValue::Text(IdText(*shown))});
    EXPECT_EQ(dialog->m_attachedItems[1].GetItem().Get(), shown.Get());
    EXPECT_EQ(Call(u"AttachVideoItem", {PageValue::Number(1)}).status, E_INVALIDARG);
}

// Searching looks through the presentation's scenes; a text that is no id empties the slot.
TEST_F(AttachPageCallTest, SearchingFindsTheItemInThePresentation) {
    Posted(u"SearchVideoItem2", {PageValue::Text(IdText(*listed))});
    EXPECT_EQ(dialog->m_attachedItems[1].GetItem().Get(), listed.Get());
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem(), nullptr);
    Posted(u"SearchVideoItem2", {PageValue::Text(u"not an id")});
    EXPECT_EQ(dialog->m_attachedItems[1].GetItem(), nullptr);
}

// Below full trust a page reaches the items of its own view only: its search looks in that
// view's scene, another view is refused, and an item's picture needs the level that reads the
// item's properties.
TEST_F(AttachPageCallTest, BelowFullTrustAPageReachesTheItemsOfItsOwnViewOnly) {
    JoinGroup(kTrustBrowser);
    dialog->m_viewIndex = 0;
    Posted(u"SearchVideoItem2", {PageValue::Text(IdText(*listed))});
    EXPECT_EQ(dialog->m_attachedItems[1].GetItem(), nullptr) << "listed in no view";
    Posted(u"SearchVideoItem2", {PageValue::Text(IdText(*shown))});
    EXPECT_EQ(dialog->m_attachedItems[1].GetItem().Get(), shown.Get());
    EXPECT_EQ(
        Call(u"AttachVideoItem", {PageValue::Text(IdText(*shown)), PageValue::Text(u"1")}).status,
        E_ACCESSDENIED);
    EXPECT_EQ(Call(u"GetFrame2").status, E_ACCESSDENIED);
    EXPECT_EQ(Call(u"GetFrame").status, E_ACCESSDENIED);
    JoinGroup(kTrustScenes);
    const PageCallOutcome frame = Call(u"GetFrame2");
    EXPECT_EQ(frame.status, S_OK);
    EXPECT_EQ(frame.result.type, VT_NULL) << "the item's source hands out no frame here";
}

// An inner call needs the slot's item; without one the page gets null.
TEST_F(AttachPageCallTest, AnInnerCallWithoutAnItemIsNull) {
    EXPECT_EQ(Call(u"CallInner", {PageValue::Text(u"Fn")}).result.type, VT_NULL);
    EXPECT_EQ(Call(u"CallInner2", {}).status, E_INVALIDARG);
    EXPECT_EQ(Call(u"CallInner", {PageValue::Text(u"Fn"), PageValue::Number(1)}).status,
              E_INVALIDARG);
}

// A page hears of one item's events in its calling frame once it subscribed to them.
TEST_F(AttachPageCallTest, ItemSubscriptionsAnswerWhetherTheItemWasThere) {
    const PageCallOutcome subscribed =
        Call(u"ItemSubscribeEvents", {PageValue::Text(IdText(*listed))});
    ASSERT_EQ(subscribed.status, S_OK);
    ASSERT_TRUE(AnsweredTimes(1));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(subscribed.result.number, 1).str());
    EXPECT_TRUE(listed->HasHandlers(u""));

    const PageCallOutcome unknown = Call(u"ItemSubscribeEvents", {PageValue::Text(u"{nothing}")});
    ASSERT_TRUE(AnsweredTimes(2));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(unknown.result.number, 0).str());

    Call(u"ItemUnsubscribeEvents", {PageValue::Text(IdText(*listed))});
    ASSERT_TRUE(AnsweredTimes(3));
    EXPECT_FALSE(listed->HasHandlers(u""));
    EXPECT_EQ(Call(u"ItemSubscribeEvents", {PageValue::Number(1)}).status, S_FALSE);
}

// One page may subscribe an item from a bounded number of frames; past it the page hears 0 and
// its frame is not registered.
TEST_F(AttachPageCallTest, ItemSubscriptionsPastTheBoundAnswerZero) {
    const ComPtr<CZorvicScriptDllCtx> sink = dialog->CurrentScriptContext();
    for (std::size_t i = 0; i < kMaxEventRegistrationsPerSink; ++i) {
        const std::string number = std::to_string(i);
        BSTR frame = SysAllocString(std::u16string(number.begin(), number.end()).c_str());
        ASSERT_EQ(listed->AddHandler(sink.Get(), frame, u""), S_OK);
        SysFreeString(frame);
    }
    const PageCallOutcome refused =
        Call(u"ItemSubscribeEvents", {PageValue::Text(IdText(*listed))});
    ASSERT_TRUE(AnsweredTimes(1));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(refused.result.number, 0).str());

    listed->RemoveSink(sink.Get());
    EXPECT_FALSE(listed->HasHandlers(u"")) << "the calling frame was not registered";
}

// Clearing the lock lets a reset that waited meanwhile happen: the items go.
TEST_F(AttachPageCallTest, ClearingTheItemLockRunsAPendingReset) {
    dialog->m_attachedItems[0].Attach(shown.Get());
    const PageCallOutcome locked = Call(u"LockVideoItemsReset", {PageValue::Text(u"1")});
    ASSERT_TRUE(AnsweredTimes(1));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(locked.result.number, 1).str());
    EXPECT_TRUE(dialog->m_lockItemsOnReset);
    // An auto dialog left while the lock holds keeps its item and marks the reset as pending.
    dialog->m_isAutoDialog = TRUE;
    dialog->ShowWindow(SW_SHOWNA);
    dialog->CloseIfDeactivated();
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_TRUE(dialog->m_resetPending);
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem(), shown.Get());

    const PageCallOutcome cleared = Call(u"LockVideoItemsReset", {PageValue::Text(u"0")});
    ASSERT_TRUE(AnsweredTimes(2));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(cleared.result.number, 0).str());
    EXPECT_FALSE(dialog->m_lockItemsOnReset);
    EXPECT_FALSE(dialog->m_resetPending);
    EXPECT_EQ(dialog->m_attachedItems[0].GetItem(), nullptr);
}

// Presentation properties belong to a script group: a dialog of none is answered null and 0, and
// so is a key the presentation does not keep.
TEST_F(PageCallTest, PresentationPropertiesNeedAScriptGroup) {
    const PageCallOutcome read = Call(u"GetPresProperty", {PageValue::Text(u"name")});
    ASSERT_EQ(read.status, S_OK);
    ASSERT_TRUE(AnsweredTimes(1));
    EXPECT_EQ(FrameScripts().back(), NullAnswer(read.result.number).str());
    const PageCallOutcome write =
        Call(u"SetPresProperty", {PageValue::Text(u"name"), PageValue::Text(u"v")});
    ASSERT_TRUE(AnsweredTimes(2));
    EXPECT_EQ(FrameScripts().back(), NumberAnswer(write.result.number, 0).str());
    EXPECT_EQ(Call(u"SetPresProperty", {PageValue::Text(u"name")}).status, S_FALSE);
    dialog->m_mainDialog = nullptr;
    EXPECT_EQ(Call(u"GetPresProperty", {}).status, E_UNEXPECTED);
    dialog->m_mainDialog = &main;
}

// A page keeps its texts in its script group's presentation properties: a value written comes
// back URL-escaped, the empty value removes it, and another group's page does not see it.
TEST_F(PageCallTest, PresentationPropertiesAreTheScriptGroupsOwn) {
    JoinGroup(20);
    const auto answered = [this](const std::u16string& name, std::vector<PageValue> arguments) {
        const std::size_t before = FrameScripts().size();
        const PageCallOutcome outcome = Call(name, std::move(arguments));
        EXPECT_EQ(outcome.status, S_OK);
        EXPECT_TRUE(AnsweredTimes(before + 1));
        return std::pair{outcome.result.number, FrameScripts().back()};
    };
    const auto [written, writeAnswer] =
        answered(u"SetPresProperty", {PageValue::Text(u"Title"), PageValue::Text(u"a \"b\" 100%")});
    EXPECT_EQ(writeAnswer, NumberAnswer(written, 1).str());
    EXPECT_EQ(main.presentation.scriptproperty[u"group"].presproperty[u"Title"],
              CString(u"a \"b\" 100%"));
    const auto [read, readAnswer] = answered(u"GetPresProperty", {PageValue::Text(u"Title")});
    EXPECT_EQ(readAnswer, UrlTextAnswer(read, u"a \"b\" 100%").str());

    dialog->m_groupName = u"other";
    const auto [elsewhere, elsewhereAnswer] =
        answered(u"GetPresProperty", {PageValue::Text(u"Title")});
    EXPECT_EQ(elsewhereAnswer, UrlTextAnswer(elsewhere, u"").str());

    // A group whose name holds ':' would name the group before it: it has no store.
    dialog->m_groupName = u"group:Ti";
    const auto [reached, reachAnswer] = answered(u"GetPresProperty", {PageValue::Text(u"tle")});
    EXPECT_EQ(reachAnswer, NullAnswer(reached).str());
    const auto [planted, plantAnswer] =
        answered(u"SetPresProperty", {PageValue::Text(u"x"), PageValue::Text(u"v")});
    EXPECT_EQ(plantAnswer, NumberAnswer(planted, 0).str());
    EXPECT_EQ(main.presentation.scriptproperty[u"group"].presproperty.size(), 1u);

    dialog->m_groupName = u"group";
    const auto [removed, removeAnswer] =
        answered(u"SetPresProperty", {PageValue::Text(u"Title"), PageValue::Text(u"")});
    EXPECT_EQ(removeAnswer, NumberAnswer(removed, 1).str());
    EXPECT_TRUE(main.presentation.scriptproperty.empty());
}

// An activation keeps a listed scene in use until its token ends it; a reference to no scene and
// an unknown token are answered with the failure.
TEST_F(AttachPageCallTest, SceneActivationsLastUntilTheirTokenEndsThem) {
    const PageCallOutcome activated = Call(u"SceneActivate", {PageValue::Text(u"0")});
    ASSERT_EQ(activated.status, S_OK);
    ASSERT_TRUE(AnsweredTimes(1));
    ASSERT_NE(dialog->m_sceneActivations, nullptr);
    const auto& activations = dialog->m_sceneActivations->byToken;
    ASSERT_EQ(activations.size(), 1u);
    const auto& [token, activation] = *activations.begin();
    EXPECT_EQ(activation->Scene(), listedScene.Get());
    // Held as a shown scene is, so its items run; its full engine object is not asked for.
    EXPECT_EQ(listedScene->shownUses, 1);
    EXPECT_EQ(listedScene->hiddenUses, 0);
    EXPECT_EQ(listedScene->objectHolders, 0);
    EXPECT_EQ(FrameScripts().back(),
              PlainTextAnswer(activated.result.number, (u"token:" + token).GetString()).str());
    const CString ended = token;

    const PageCallOutcome missing = Call(u"SceneActivate", {PageValue::Text(u"{no scene}")});
    ASSERT_TRUE(AnsweredTimes(2));
    EXPECT_NE(FrameScripts().back().find(u"result:"), std::u16string::npos);
    EXPECT_EQ(activations.size(), 1u);

    const PageCallOutcome deactivated = Call(u"SceneDeactivate", {PageValue::Text(ended.str())});
    ASSERT_TRUE(AnsweredTimes(3));
    EXPECT_EQ(FrameScripts().back(), PlainTextAnswer(deactivated.result.number, u"result:0").str());
    EXPECT_TRUE(activations.empty());
    EXPECT_EQ(listedScene->shownUses, 0);
    const PageCallOutcome again = Call(u"SceneDeactivate", {PageValue::Text(ended.str())});
    ASSERT_TRUE(AnsweredTimes(4));
    EXPECT_EQ(FrameScripts().back(),
              PlainTextAnswer(again.result.number, u"result:2147942487").str());
}

// A page holds a bounded number of activations: the one that reaches the bound is made, the one
// past it is refused and holds nothing.
TEST_F(AttachPageCallTest, SceneActivationsStopAtTheirBound) {
    constexpr std::size_t kBound = 256;
    for (std::size_t made = 1; made <= kBound; ++made) {
        ASSERT_EQ(Call(u"SceneActivate", {PageValue::Text(u"0")}).status, S_OK);
        ASSERT_TRUE(AnsweredTimes(made));
    }
    EXPECT_NE(FrameScripts().back().find(u"token:"), std::u16string::npos);
    EXPECT_EQ(dialog->m_sceneActivations->byToken.size(), kBound);

    const PageCallOutcome refused = Call(u"SceneActivate", {PageValue::Text(u"0")});
    ASSERT_TRUE(AnsweredTimes(kBound + 1));
    EXPECT_EQ(FrameScripts().back(),
              PlainTextAnswer(refused.result.number, u"result:2147944216").str())
        << "Win32 error 1816 as an HRESULT";
    EXPECT_EQ(dialog->m_sceneActivations->byToken.size(), kBound);
    EXPECT_EQ(listedScene->shownUses, static_cast<INT>(kBound));
}

// A plug-in context that stands for loaded plug-ins: it records the calls offered to it and
// handles them when told to.
class RecordingPluginContext : public CGlobalScriptContext {
public:
    struct Offer {
        std::u16string function;
        std::vector<std::optional<std::u16string>> arguments;
    };
    INT CallPlugins(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments, UINT count,
                    BSTR* result) override {
        EXPECT_NE(caller, nullptr);
        Offer offer{function, {}};
        for (UINT index = 0; index < count; ++index) {
            offer.arguments.push_back(arguments[index] != nullptr
                                          ? std::optional<std::u16string>(arguments[index])
                                          : std::nullopt);
        }
        offers.push_back(std::move(offer));
        if (answer != 0) {
            *result = SysAllocString(u"done");
        }
        return answer;
    }
    std::vector<Offer> offers;
    INT answer = 0;
};

class PluginPageCallTest : public PageCallTest {
protected:
    void SetUp() override {
        PageCallTest::SetUp();
        main.m_builtInScriptContext = builtIn;
        main.m_internalScriptContext = internal;
        script->SetConfiguration(u"script.html");
    }
    void AddScript() { main.m_globalScripts[u"group"] = script; }
    void Grant() {
        CString token;
        ASSERT_EQ(script->MakeGrantToken(&token), S_OK);
        script->SetGrant(token);
    }

    ComPtr<RecordingPluginContext> builtIn = new RecordingPluginContext();
    ComPtr<RecordingPluginContext> internal = new RecordingPluginContext();
    ComPtr<RecordingPluginContext> script = new RecordingPluginContext();
};

// The built-in plug-ins answer a page at level 255; below it only a script holding its grant (or
// with every script granted) reaches them, and a script without it asks for it.
TEST_F(PluginPageCallTest, PluginCallsNeedLevel255OrTheScriptsGrant) {
    builtIn->answer = 1;
    const std::vector<PageValue> arguments{PageValue::Text(u"Fn"), PageValue::Text(u"a"),
                                           PageValue::Empty()};
    EXPECT_EQ(Call(u"CallDll", arguments).result, PageValue::Text(u"done"));
    ASSERT_EQ(builtIn->offers.size(), 1u);
    EXPECT_EQ(builtIn->offers[0].function, u"Fn");
    EXPECT_EQ(builtIn->offers[0].arguments,
              (std::vector<std::optional<std::u16string>>{u"a", std::nullopt}));
    EXPECT_EQ(Call(u"CallDll", {PageValue::Text(u"Fn"), PageValue::Number(1)}).status, S_FALSE);

    JoinGroup(20);
    EXPECT_EQ(Call(u"CallDll", arguments).status, E_ACCESSDENIED) << "no script context";
    AddScript();
    const PageCallOutcome refused = Call(u"CallDll", arguments);
    EXPECT_EQ(refused.status, E_ACCESSDENIED);
    EXPECT_EQ(refused.result, PageValue::Empty());
    EXPECT_EQ(shell.Count(u"OnDllGrantRequestForScript"), 1u);
    EXPECT_EQ(builtIn->offers.size(), 1u);

    main.m_settings.m_pluginGrantAll = 1;
    EXPECT_EQ(Call(u"CallDll", arguments).status, S_OK);
    main.m_settings.m_pluginGrantAll = 0;
    Grant();
    EXPECT_EQ(Call(u"CallDll", arguments).status, S_OK);
    EXPECT_EQ(builtIn->offers.size(), 3u);
    builtIn->answer = 0;
    EXPECT_EQ(Call(u"CallDll", arguments).status, S_FALSE) << "no plug-in handled it";
}

// A script's library list waits for its grant; until then its plug-ins and the internal ones
// are out of reach, and once granted the waiting list is loaded before the script's plug-ins
// are offered the call.
TEST_F(PluginPageCallTest, LibrariesWaitForTheScriptsGrant) {
    EXPECT_EQ(Call(u"LoadDll", {PageValue::Text(u"a.so")}).status, E_FAIL) << "no script";
    EXPECT_EQ(Call(u"CheckDllGrant").status, E_FAIL);
    JoinGroup(255);
    AddScript();
    EXPECT_EQ(Call(u"CheckDllGrant").result, PageValue::Text(u"0"));
    EXPECT_EQ(Call(u"LoadDll", {PageValue::Text(u"a.so")}).status, E_ACCESSDENIED);
    EXPECT_EQ(shell.Count(u"OnDllGrantRequestForScript"), 1u);
    EXPECT_EQ(script->LibraryList(), CString(u""));
    EXPECT_EQ(Call(u"CallDllEx", {PageValue::Text(u"Fn")}).status, E_ACCESSDENIED);
    EXPECT_TRUE(internal->offers.empty());
    EXPECT_TRUE(script->offers.empty());

    Grant();
    EXPECT_EQ(Call(u"CheckDllGrant").result, PageValue::Text(u"1"));
    script->answer = 1;
    EXPECT_EQ(Call(u"CallDllEx", {PageValue::Text(u"Fn")}).result, PageValue::Text(u"done"));
    EXPECT_EQ(internal->offers.size(), 1u) << "the internal plug-ins are asked first";
    EXPECT_EQ(script->offers.size(), 1u);
    EXPECT_EQ(script->LibraryList(), CString(u"a.so"));
    EXPECT_EQ(Call(u"LoadDll", {PageValue::Text(u"b.so")}).result, kPageTrue);
    EXPECT_EQ(script->LibraryList(), CString(u"b.so"));
}

}  // namespace
