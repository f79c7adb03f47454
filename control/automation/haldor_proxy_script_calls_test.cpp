#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/script_context_test_support.h"
#include "control/automation/text_array_arguments.h"
#include "control/plugins/global_script_context.h"

namespace {

using haldor::testing::ClientCall;
using haldor::testing::OptionalText;
using haldor::testing::RecordingClientCallback;
using haldor::testing::RecordingClientHostContext;
using haldor::testing::RecordingProgramContext;
using haldor::testing::TextOf;
using haldor::testing::Texts;

struct PluginCall {
    OptionalText function;
    bool noList = false;
    Texts texts;
    ComPtr<IZorvicScriptDllContext> caller;
};

// Stands for a context with plug-ins loaded: records each call offered and answers as told.
class RecordingScriptContext : public CGlobalScriptContext {
public:
    INT CallPlugins(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments, UINT count,
                    BSTR* result) override {
        PluginCall call{TextOf(function), arguments == nullptr, {}, caller};
        for (UINT i = 0; arguments != nullptr && i < count; ++i) {
            call.texts.push_back(TextOf(arguments[i]));
        }
        calls.push_back(call);
        if (handled != 0 && reply != nullptr) {
            *result = SysAllocString(reply);
        }
        return handled;
    }

    INT handled = 1;
    const WCHAR* reply = nullptr;
    std::vector<PluginCall> calls;
};

// A text array indexed from `lower`.
UniqueTextArray TextsFrom(LONG lower, std::initializer_list<const WCHAR*> texts) {
    UniqueTextArray array(SafeArrayCreateVector(VT_BSTR, lower, static_cast<ULONG>(texts.size())));
    LONG index = lower;
    for (const WCHAR* text : texts) {
        BSTR copy = text == nullptr ? nullptr : SysAllocString(text);
        EXPECT_EQ(SafeArrayPutElement(array.get(), &index, copy), S_OK);
        SysFreeString(copy);
        ++index;
    }
    return array;
}

}  // namespace

class HaldorProxyScriptCallsTest : public ::testing::Test {
protected:
    HaldorProxyScriptCallsTest() {
        dialog.m_builtInScriptContext = builtIn;
        dialog.m_internalScriptContext = internal;
        dialog.m_globalScripts[u"overlay"] = overlay;
    }
    ~HaldorProxyScriptCallsTest() override { proxy->m_dialog = nullptr; }

    void GiveDialog() { proxy->m_dialog = &dialog; }

    // CallScriptDll with the name "run"; the answer text, if any, in `reply`.
    HRESULT CallScript(const WCHAR* scriptId, VARIANT_BOOL scriptEx, IUnknown* context,
                       SAFEARRAY* arguments, OptionalText* reply = nullptr) {
        BSTR id = scriptId == nullptr ? nullptr : SysAllocString(scriptId);
        BSTR function = SysAllocString(u"run");
        BSTR result = nullptr;
        const HRESULT hr =
            proxy->CallScriptDll(id, scriptEx, context, function, arguments, &result);
        if (reply != nullptr) {
            *reply = TextOf(result);
        }
        SysFreeString(result);
        SysFreeString(function);
        SysFreeString(id);
        return hr;
    }
    HRESULT CallScript(const WCHAR* scriptId, VARIANT_BOOL scriptEx) {
        return CallScript(scriptId, scriptEx, nullptr, TextsFrom(0, {}).get());
    }

    CHaldorDlg dialog;
    ComPtr<RecordingScriptContext> builtIn{new RecordingScriptContext()};
    ComPtr<RecordingScriptContext> internal{new RecordingScriptContext()};
    ComPtr<RecordingScriptContext> overlay{new RecordingScriptContext()};
    ComPtr<CHaldorProxy> proxy{new CHaldorProxy()};
};

namespace {

TEST_F(HaldorProxyScriptCallsTest, TheScriptIdAndScriptExChooseThePluginContext) {
    GiveDialog();
    struct Case {
        const char* name;
        const WCHAR* scriptId;
        VARIANT_BOOL scriptEx;
        RecordingScriptContext* expected;
    };
    const Case cases[] = {
        {"no id, ScriptEx false", nullptr, VARIANT_FALSE, builtIn.Get()},
        {"no id, ScriptEx true", nullptr, VARIANT_TRUE, internal.Get()},
        {"no id, ScriptEx with only its high bits", nullptr, 0x0100, internal.Get()},
        {"an empty id never makes a context", u"", VARIANT_TRUE, builtIn.Get()},
        {"a global script's name", u"overlay", VARIANT_TRUE, overlay.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (RecordingScriptContext* context : {builtIn.Get(), internal.Get(), overlay.Get()}) {
            context->calls.clear();
        }
        EXPECT_EQ(CallScript(c.scriptId, c.scriptEx), S_OK);
        for (RecordingScriptContext* context : {builtIn.Get(), internal.Get(), overlay.Get()}) {
            EXPECT_EQ(context->calls.size(), context == c.expected ? 1u : 0u);
        }
    }
}

TEST_F(HaldorProxyScriptCallsTest, AnIdNoGlobalScriptRegisteredIsRefusedAndMakesNone) {
    GiveDialog();
    EXPECT_EQ(CallScript(u"Overlay", VARIANT_TRUE), E_INVALIDARG);
    EXPECT_EQ(dialog.m_globalScripts.size(), 1u);
    for (RecordingScriptContext* context : {builtIn.Get(), internal.Get(), overlay.Get()}) {
        EXPECT_TRUE(context->calls.empty());
    }
}

TEST_F(HaldorProxyScriptCallsTest, ArgumentsGoToThePluginsInOrderAndAnEmptyArrayAsNoList) {
    GiveDialog();
    EXPECT_EQ(
        CallScript(nullptr, VARIANT_FALSE, nullptr, TextsFrom(-1, {u"a", nullptr, u"c"}).get()),
        S_OK);
    EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE, nullptr, TextsFrom(5, {}).get()), S_OK);
    ASSERT_EQ(builtIn->calls.size(), 2u);
    EXPECT_EQ(builtIn->calls[0].function, u"run");
    EXPECT_FALSE(builtIn->calls[0].noList);
    EXPECT_EQ(builtIn->calls[0].texts, (Texts{u"a", std::nullopt, u"c"}));
    EXPECT_TRUE(builtIn->calls[1].noList);
    EXPECT_TRUE(builtIn->calls[1].texts.empty());
}

TEST_F(HaldorProxyScriptCallsTest, AnArrayOfIntegersOrNoArrayIsRefusedWithNoPluginCalled) {
    GiveDialog();
    LONG numbers[] = {1, 2, 3};
    SAFEARRAY integers{1, 0, sizeof(LONG), 0, numbers, {{3, 0}}};
    EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE, nullptr, &integers), E_INVALIDARG);
    EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(builtIn->calls.empty());
}

TEST_F(HaldorProxyScriptCallsTest, TheAnswerSaysWhetherAPluginHandledTheCall) {
    GiveDialog();
    builtIn->reply = u"42";
    OptionalText reply;
    EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE, nullptr, TextsFrom(0, {}).get(), &reply), S_OK);
    EXPECT_EQ(reply, u"42");

    builtIn->handled = 0;
    EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE, nullptr, TextsFrom(0, {}).get(), &reply),
              RPC_E_INVALIDMETHOD);
    EXPECT_FALSE(reply.has_value());
}

TEST_F(HaldorProxyScriptCallsTest, WithoutDialogNothingIsCalled) {
    EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE), E_UNEXPECTED);
    EXPECT_TRUE(builtIn->calls.empty());
}

TEST_F(HaldorProxyScriptCallsTest, PluginsAnswerTheClientThroughTheContextItGave) {
    GiveDialog();
    ComPtr<RecordingProgramContext> programContext(new RecordingProgramContext());
    ComPtr<RecordingClientCallback> clientCallback(new RecordingClientCallback());
    ComPtr<RecordingClientHostContext> neither(new RecordingClientHostContext());
    for (IUnknown* given :
         std::initializer_list<IUnknown*>{nullptr, programContext.Get(), clientCallback.Get(),
                                          clientCallback.Get(), neither.Get()}) {
        EXPECT_EQ(CallScript(nullptr, VARIANT_FALSE, given, TextsFrom(0, {}).get()), S_OK);
    }
    ASSERT_EQ(builtIn->calls.size(), 5u);
    EXPECT_EQ(builtIn->calls[0].caller, nullptr);
    // A program context comes back as it was handed out.
    EXPECT_EQ(builtIn->calls[1].caller.Get(), programContext.Get());
    // The client's own callback object is reached through a proxy, and two proxies for it are
    // the same context.
    IZorvicScriptDllContext* proxy = builtIn->calls[2].caller.Get();
    ASSERT_NE(proxy, nullptr);
    const WCHAR* texts[] = {u"done"};
    EXPECT_EQ(proxy->Callback(u"answer", texts, 1), S_OK);
    EXPECT_EQ(clientCallback->calls, (std::vector<ClientCall>{{u"answer", {0, 0, {u"done"}}}}));
    EXPECT_EQ(proxy->IsSameContext(builtIn->calls[3].caller.Get()), S_OK);
    EXPECT_EQ(builtIn->calls[4].caller, nullptr);
}

TEST_F(HaldorProxyScriptCallsTest, TheHostContextIsKeptAndTheDialogCallsItThroughAProxy) {
    ComPtr<RecordingClientHostContext> client(new RecordingClientHostContext());
    // Before there is a dialog the object only keeps it.
    EXPECT_EQ(proxy->put_HostContext(client.Get()), S_OK);
    ComPtr<IHaldorHostContext> held;
    EXPECT_EQ(proxy->get_HostContext(held.GetAddressOf()), S_OK);
    EXPECT_EQ(held.Get(), client.Get());
    EXPECT_EQ(proxy->get_HostContext(nullptr), E_POINTER);

    GiveDialog();
    EXPECT_EQ(proxy->put_HostContext(client.Get()), S_OK);
    ASSERT_NE(dialog.m_hostContext, nullptr);
    const WCHAR* texts[] = {u"x"};
    EXPECT_EQ(dialog.m_hostContext->Call(u"HostShow", texts, 1, nullptr), S_OK);
    EXPECT_EQ(client->calls, (std::vector<ClientCall>{{u"HostShow", {0, 0, {u"x"}}}}));

    EXPECT_EQ(proxy->put_HostContext(nullptr), S_OK);
    EXPECT_EQ(dialog.m_hostContext, nullptr);
    EXPECT_EQ(proxy->get_HostContext(held.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(held, nullptr);
}

}  // namespace
