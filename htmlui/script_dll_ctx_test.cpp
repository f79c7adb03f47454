#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "htmlui/script_dll_ctx.h"
#include "htmlui/script_dll_ctx_callback.h"
#include "htmlui/script_dll_ctx_frame.h"
#include "items/script_sink_test_support.h"
#include "platform/kernel/wait.h"

namespace {

// The arguments of a script call "name(a,'b',...);" read back by the rules of a single-quoted
// script literal, as the page would see them; the first argument is kept as written when it is
// not quoted (a call id). Nothing when the text is not such a call.
struct ParsedArgumentCall {
    std::u16string function;
    std::vector<std::u16string> arguments;
};

std::optional<ParsedArgumentCall> ParseArgumentCall(const std::u16string& script) {
    ParsedArgumentCall call;
    const std::size_t open = script.find(u'(');
    if (open == std::u16string::npos || !script.ends_with(u");")) {
        return std::nullopt;
    }
    call.function = script.substr(0, open);
    std::size_t at = open + 1;
    const std::size_t end = script.size() - 2;
    while (at < end) {
        std::u16string argument;
        if (script[at] == u'\'') {
            for (++at; at < end && script[at] != u'\''; ++at) {
                if (script[at] != u'\\') {
                    argument += script[at];
                    continue;
                }
                const char16_t escaped = script[++at];
                if (escaped == u'n') {
                    argument += u'\n';
                } else if (escaped == u'r') {
                    argument += u'\r';
                } else if (escaped == u'u') {
                    argument += static_cast<char16_t>(
                        std::stoi(std::string(script.begin() + at + 1, script.begin() + at + 5),
                                  nullptr, 16));
                    at += 4;
                } else {
                    argument += escaped;
                }
            }
            if (at >= end) {
                return std::nullopt;
            }
            ++at;
        } else {
            while (at < end && script[at] != u',') {
                argument += script[at++];
            }
        }
        call.arguments.push_back(argument);
        if (at < end && script[at++] != u',') {
            return std::nullopt;
        }
    }
    return call;
}

bool IsSignalled(UINT_PTR event) {
    return WaitForSingleObject(reinterpret_cast<HANDLE>(event), 0) == WAIT_OBJECT_0;
}

struct ScriptCase {
    const char* label;
    const WCHAR* function;
    std::vector<const WCHAR*> texts;
    std::u16string pluginScript;    // through the page context (plug-in form)
    std::u16string hostCallScript;  // through a host-call context with call id 7
};

const ScriptCase kScriptCases[] = {
    {"two texts", u"Done", {u"a", u"b's"}, u"OnDllDone('a','b\\'s');", u"Done('a','b\\'s');"},
    {"no texts", u"Done", {}, u"OnDllDone();", u"Done();"},
    {"answer name",
     u"OnAsyncCallback",
     {u"x", u"y"},
     u"OnDllOnAsyncCallback('x','y');",
     u"OnAsyncCallback(7,'x','y');"},
    {"answer without results",
     u"OnAsyncCallback",
     {},
     u"OnDllOnAsyncCallback();",
     u"OnAsyncCallback(7);"},
    {"error name",
     u"OnAsyncCallError",
     {u"no"},
     u"OnDllOnAsyncCallError('no');",
     u"OnAsyncCallError(7,'no');"},
    {"no name is the answer", u"", {u"x"}, u"OnDll('x');", u"OnAsyncCallback(7,'x');"},
    {"names compare exactly",
     u"onasynccallback",
     {u"x"},
     u"OnDllonasynccallback('x');",
     u"onasynccallback('x');"},
    {"a null text is empty", u"Done", {nullptr, u"b"}, u"OnDllDone('','b');", u"Done('','b');"},
};

TEST(ScriptDllCtxTest, EachFormBuildsTheScriptItsPageExpects) {
    for (const ScriptCase& c : kScriptCases) {
        SCOPED_TRACE(c.label);
        OpenPage page;
        const WCHAR* const* texts = c.texts.empty() ? nullptr : c.texts.data();
        const UINT count = static_cast<UINT>(c.texts.size());
        ASSERT_EQ(page.sink->Callback(c.function, texts, count), S_OK);

        const ComPtr<CZorvicScriptDllCtxCB> hostCall(new CZorvicScriptDllCtxCB);
        hostCall->SetTarget(page.sink.Get(), u"side", 7);
        ASSERT_EQ(hostCall->Callback(c.function, texts, count), S_OK);

        ASSERT_EQ(page.browser->runs.size(), 1u);
        EXPECT_EQ(page.browser->scripts, std::vector<std::u16string>{c.pluginScript});
        EXPECT_EQ(page.browser->runs[0], (ScriptRun{c.hostCallScript, u"side"}));
    }
}

TEST(ScriptDllCtxTest, APlugInContextAnswersTheFrameThatCalledIt) {
    OpenPage page;
    const ComPtr<CZorvicScriptDllCtx2> plugIn(new CZorvicScriptDllCtx2);
    plugIn->SetTarget(page.sink.Get(), u"panel");
    const WCHAR* texts[] = {u"1"};
    EXPECT_EQ(plugIn->Callback(u"Ready", texts, 1), S_OK);
    EXPECT_EQ(page.browser->runs, (std::vector<ScriptRun>{{u"OnDllReady('1');", u"panel"}}));

    // The main frame is asked for without a frame name.
    plugIn->SetTarget(page.sink.Get(), nullptr);
    EXPECT_EQ(plugIn->Callback(u"Ready", nullptr, 0), S_OK);
    EXPECT_EQ(page.browser->scripts, std::vector<std::u16string>{u"OnDllReady();"});
}

TEST(ScriptDllCtxTest, ControlCharactersQuotesAndBackslashesArriveIntact) {
    OpenPage page;
    const ComPtr<CZorvicScriptDllCtxCB> hostCall(new CZorvicScriptDllCtxCB);
    hostCall->SetTarget(page.sink.Get(), u"f", 12);
    const std::u16string tricky = u"line\r\nnext 'quoted' \\path\\ \");alert(1);//\u2028end";
    const WCHAR* texts[] = {tricky.c_str(), u"plain"};
    ASSERT_EQ(hostCall->Callback(u"OnAsyncCallback", texts, 2), S_OK);

    ASSERT_EQ(page.browser->runs.size(), 1u);
    const std::u16string& script = page.browser->runs[0].script;
    EXPECT_EQ(script.find(u'\n'), std::u16string::npos);
    EXPECT_EQ(script.find(u'\r'), std::u16string::npos);
    const std::optional<ParsedArgumentCall> call = ParseArgumentCall(script);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->function, u"OnAsyncCallback");
    EXPECT_EQ(call->arguments, (std::vector<std::u16string>{u"12", tricky, u"plain"}));
}

TEST(ScriptDllCtxTest, AHugeAnswerIsEscapedWhole) {
    // Every character of the answer doubles when escaped; the script still holds it all.
    OpenPage page;
    const std::u16string answer(1 << 20, u'\'');
    const WCHAR* texts[] = {answer.c_str()};
    ASSERT_EQ(page.sink->Callback(u"Big", texts, 1), S_OK);
    ASSERT_EQ(page.browser->scripts.size(), 1u);
    const std::optional<ParsedArgumentCall> call = ParseArgumentCall(page.browser->scripts[0]);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->arguments, std::vector<std::u16string>{answer});
}

TEST(ScriptDllCtxTest, AGonePageRefusesAnswersAndSignalsItsBreakEvent) {
    OpenPage page;
    UINT_PTR event = 0;
    ASSERT_EQ(page.sink->IsValid(&event), S_OK);
    ASSERT_NE(event, 0u);
    EXPECT_FALSE(IsSignalled(event));

    const ComPtr<CZorvicScriptDllCtx2> plugIn(new CZorvicScriptDllCtx2);
    plugIn->SetTarget(page.sink.Get(), u"f");
    const ComPtr<CZorvicScriptDllCtxCB> hostCall(new CZorvicScriptDllCtxCB);
    hostCall->SetTarget(page.sink.Get(), u"f", 3);

    page.Close();
    EXPECT_TRUE(IsSignalled(event));
    UINT_PTR viaPlugIn = 0;
    EXPECT_EQ(page.sink->IsValid(nullptr), RPC_E_DISCONNECTED);
    EXPECT_EQ(plugIn->IsValid(&viaPlugIn), RPC_E_DISCONNECTED);
    EXPECT_EQ(viaPlugIn, event);
    EXPECT_EQ(hostCall->IsValid(nullptr), RPC_E_DISCONNECTED);
    EXPECT_EQ(page.sink->Callback(u"Done", nullptr, 0), RPC_E_DISCONNECTED);
    EXPECT_EQ(plugIn->Callback(u"Done", nullptr, 0), RPC_E_DISCONNECTED);
    EXPECT_EQ(hostCall->Callback(u"OnAsyncCallback", nullptr, 0), RPC_E_DISCONNECTED);
    EXPECT_EQ(page.sink->RunScriptInFrame(u"x();", nullptr), RPC_E_DISCONNECTED);
    EXPECT_TRUE(page.browser->runs.empty());
    EXPECT_TRUE(page.browser->scripts.empty());

    // A browser given again connects the context again.
    page.sink->SetBrowser(page.browser.Get());
    EXPECT_FALSE(IsSignalled(event));
}

TEST(ScriptDllCtxTest, ThePageMayGoWhileItsScriptRuns) {
    // The page navigates away from another thread while its browser runs the answer: the
    // context's lock is not held meanwhile, so the detach neither waits nor is lost.
    OpenPage page;
    page.browser->onScript = [&page](const ScriptRun&) {
        std::thread navigation([&page] { page.Close(); });
        navigation.join();
    };
    const ComPtr<CZorvicScriptDllCtx2> plugIn(new CZorvicScriptDllCtx2);
    plugIn->SetTarget(page.sink.Get(), u"f");
    EXPECT_EQ(plugIn->Callback(u"Done", nullptr, 0), S_OK);
    EXPECT_EQ(page.sink->QueryConnection(), RPC_E_DISCONNECTED);
    EXPECT_EQ(plugIn->Callback(u"Again", nullptr, 0), RPC_E_DISCONNECTED);
    EXPECT_EQ(page.browser->runs.size(), 1u);
}

TEST(ScriptDllCtxTest, TextsMissingForTheirCountRunNothing) {
    OpenPage page;
    const ComPtr<CZorvicScriptDllCtxCB> hostCall(new CZorvicScriptDllCtxCB);
    hostCall->SetTarget(page.sink.Get(), nullptr, 1);
    EXPECT_EQ(page.sink->Callback(u"Done", nullptr, 2), E_POINTER);
    EXPECT_EQ(hostCall->Callback(u"OnAsyncCallback", nullptr, 1), E_POINTER);
    EXPECT_TRUE(page.browser->scripts.empty());
}

TEST(ScriptDllCtxTest, AFunctionNameThatIsNoIdentifierRunsNothing) {
    // The name is written into the script as code: a plug-in or an automation client must not
    // be able to end the call and run script of its own in the page.
    const WCHAR* const kNames[] = {u"x();alert(1);//", u"Done(",          u"a b", u"it's",
                                   u"na\\u006de",      u"line\u2028break"};
    for (const WCHAR* name : kNames) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
        OpenPage page;
        const ComPtr<CZorvicScriptDllCtxCB> hostCall(new CZorvicScriptDllCtxCB);
        hostCall->SetTarget(page.sink.Get(), nullptr, 1);
        const WCHAR* texts[] = {u"t"};
        EXPECT_EQ(page.sink->Callback(name, texts, 1), E_INVALIDARG);
        EXPECT_EQ(hostCall->Callback(name, texts, 1), E_INVALIDARG);
        EXPECT_TRUE(page.browser->scripts.empty());
    }
}

TEST(ScriptDllCtxTest, AContextWithoutTargetAnswersUnexpected) {
    const ComPtr<CZorvicScriptDllCtx2> plugIn(new CZorvicScriptDllCtx2);
    const ComPtr<CZorvicScriptDllCtxCB> hostCall(new CZorvicScriptDllCtxCB);
    UINT_PTR event = 0;
    EXPECT_EQ(plugIn->Callback(u"Done", nullptr, 0), E_UNEXPECTED);
    EXPECT_EQ(plugIn->IsValid(&event), E_UNEXPECTED);
    EXPECT_EQ(hostCall->Callback(u"OnAsyncCallback", nullptr, 0), E_UNEXPECTED);
    EXPECT_EQ(hostCall->IsValid(&event), E_UNEXPECTED);
    EXPECT_EQ(event, 0u);
}

TEST(ScriptDllCtxTest, SameContextMeansSameKindTargetFrameAndCallId) {
    OpenPage page;
    OpenPage otherPage;
    const auto plugIn = [](CZorvicScriptDllCtx* target, const WCHAR* frame) {
        ComPtr<CZorvicScriptDllCtx2> context(new CZorvicScriptDllCtx2);
        context->SetTarget(target, frame);
        return context;
    };
    const auto hostCall = [](CZorvicScriptDllCtx* target, const WCHAR* frame, INT id) {
        ComPtr<CZorvicScriptDllCtxCB> context(new CZorvicScriptDllCtxCB);
        context->SetTarget(target, frame, id);
        return context;
    };
    CZorvicScriptDllCtx* const target = page.sink.Get();
    const ComPtr<CZorvicScriptDllCtx2> reference = plugIn(target, u"f");
    const ComPtr<CZorvicScriptDllCtxCB> referenceCall = hostCall(target, u"f", 7);
    const ComPtr<CZorvicScriptDllCtx2> mainFrame = plugIn(target, nullptr);

    struct SameCase {
        const char* label;
        IZorvicScriptDllContext* self;
        IUnknown* other;
        HRESULT expected;
    };
    const ComPtr<CZorvicScriptDllCtx2> samePlugIn = plugIn(target, u"f");
    const ComPtr<CZorvicScriptDllCtx2> otherFrame = plugIn(target, u"F");
    const ComPtr<CZorvicScriptDllCtx2> otherTarget = plugIn(otherPage.sink.Get(), u"f");
    const ComPtr<CZorvicScriptDllCtx2> emptyFrame = plugIn(target, u"");
    const ComPtr<CZorvicScriptDllCtxCB> sameCall = hostCall(target, u"f", 7);
    const ComPtr<CZorvicScriptDllCtxCB> otherCall = hostCall(target, u"f", 8);
    const SameCase cases[] = {
        {"same target and frame", reference.Get(),
         static_cast<IZorvicScriptDllContext*>(samePlugIn.Get()), S_OK},
        {"frames compare by case", reference.Get(),
         static_cast<IZorvicScriptDllContext*>(otherFrame.Get()), E_FAIL},
        {"another page", reference.Get(), static_cast<IZorvicScriptDllContext*>(otherTarget.Get()),
         E_FAIL},
        {"no frame equals an empty one", mainFrame.Get(),
         static_cast<IZorvicScriptDllContext*>(emptyFrame.Get()), S_OK},
        {"same call", referenceCall.Get(), static_cast<IZorvicScriptDllContext*>(sameCall.Get()),
         S_OK},
        {"another call id", referenceCall.Get(),
         static_cast<IZorvicScriptDllContext*>(otherCall.Get()), E_FAIL},
        {"another kind", reference.Get(), static_cast<IZorvicScriptDllContext*>(sameCall.Get()),
         E_FAIL},
        {"a page context and a plug-in context", page.sink.Get(),
         static_cast<IZorvicScriptDllContext*>(reference.Get()), E_FAIL},
        {"the page context itself", page.sink.Get(),
         static_cast<IZorvicScriptDllContext*>(page.sink.Get()), S_OK},
        {"another page context", page.sink.Get(),
         static_cast<IZorvicScriptDllContext*>(otherPage.sink.Get()), E_FAIL},
        {"none", reference.Get(), nullptr, E_POINTER},
        {"none for a call", referenceCall.Get(), nullptr, E_POINTER},
        {"none for a page", page.sink.Get(), nullptr, E_POINTER},
    };
    for (const SameCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.self->IsSameContext(c.other), c.expected);
    }
}

}  // namespace
