#include "control/properties/experimental_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/plugins/global_script_context.h"
#include "control/properties/property_test_support.h"
#include "special/tobii_cb.h"

namespace {

using ExperimentalKeysTest = PropertyTest;

TEST_F(ExperimentalKeysTest, SwitchesAndNumbersAreWrittenAndReadInTheirFormats) {
    ExpectWrittenAndReadAtFullTrust({
        {u"experimental:sndupdate", u"5", u"1"},
        {u"experimental:sndctrl", u"1", u"1"},
        {u"experimental:srcpropnewdlg", u"-1", u"1"},
        {u"experimental:srcsel", u"0", u"0"},
        {u"experimental:zorvicter", u"-2", u"-2"},
        {u"experimental:multitrackrec", u"3", u"1"},
        {u"experimental:presformat", u"4294967297", u"1"},
        {u"experimental:audioengine", u"2", u"2"},
    });
    EXPECT_EQ(dialog.m_settings.m_experimental.presformat, 1u);
    EXPECT_TRUE(dialog.AudioEngineMixesSources());
}

TEST_F(ExperimentalKeysTest, TwoCaptureQuirksAreBitsOfTheFeatureWord) {
    dialog.m_featureWord = 0x2;
    ASSERT_EQ(Write(u"experimental:elgatom2ts", u"1"), S_OK);
    ASSERT_EQ(Write(u"experimental:allowevrforhdpvr", u"9"), S_OK);
    EXPECT_EQ(dialog.m_featureWord, 0x10000402u);
    EXPECT_EQ(Read(u"experimental:elgatom2ts").value, u"1");
    ASSERT_EQ(Write(u"experimental:elgatom2ts", u"0"), S_OK);
    EXPECT_EQ(dialog.m_featureWord, 0x402u);
    EXPECT_EQ(Read(u"experimental:elgatom2ts").value, u"0");
    EXPECT_EQ(Read(u"experimental:allowevrforhdpvr").value, u"1");
}

TEST_F(ExperimentalKeysTest, OtherNamesAreNotTaken) {
    EXPECT_EQ(Read(u"experimental:nothing").result, E_NOTIMPL);
    EXPECT_EQ(Write(u"experimental:", u"1"), E_NOTIMPL);
}

// A plug-in context that answers the eye-tracker calls it is offered as told, and records them.
class EyeTrackerPlugins : public CGlobalScriptContext {
public:
    struct Call {
        std::u16string function;
        std::vector<std::u16string> arguments;
        bool fromCallback;
    };
    explicit EyeTrackerPlugins(INT answer) : m_answer(answer) {}
    INT CallPlugins(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments, UINT count,
                    BSTR* result) override {
        Call call{function, {}, caller == expectedCaller};
        for (UINT i = 0; i < count; ++i) {
            call.arguments.emplace_back(arguments[i]);
        }
        calls.push_back(call);
        if (result != nullptr) {
            SysFreeString(*result);
            *result = SysAllocString(u"plugin text");  // the caller frees it
        }
        return m_answer;
    }
    std::vector<Call> calls;
    IZorvicScriptDllContext* expectedCaller = nullptr;

private:
    INT m_answer;
};

class EyeTrackerKeysTest : public PropertyTest {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateTobiiCB(dialog.m_tobiiCallback.GetAddressOf()), S_OK);
        dialog.m_tobiiCallback->SetOwner(&dialog);
    }
    void TearDown() override {
        dialog.m_tobiiCallback->SetOwner(nullptr);
        dialog.m_builtInScriptContext.Reset();
        dialog.m_internalScriptContext.Reset();
    }
    EyeTrackerPlugins& Install(ComPtr<CGlobalScriptContext>& slot, INT answer) {
        auto* plugins = new EyeTrackerPlugins(answer);
        plugins->expectedCaller = dialog.m_tobiiCallback.Get();
        slot = plugins;
        return *plugins;
    }
    static std::vector<std::u16string> Functions(const EyeTrackerPlugins& plugins) {
        std::vector<std::u16string> names;
        for (const auto& call : plugins.calls) {
            names.push_back(call.function);
            EXPECT_TRUE(call.fromCallback) << "offered on behalf of the eye-tracker callback";
        }
        return names;
    }
    // The plug-in registers its events with a token, as it does when told to.
    void PluginRegisters(const WCHAR* token) {
        const WCHAR* texts[] = {token};
        dialog.m_tobiiCallback->Callback(u"TobiiRegisterEvents", texts, 1);
    }
};

TEST_F(EyeTrackerKeysTest, RegistrationIsOfferedOnceToTheBuiltInPlugins) {
    EyeTrackerPlugins& builtIn = Install(dialog.m_builtInScriptContext, 1);
    EyeTrackerPlugins& internal = Install(dialog.m_internalScriptContext, 1);
    EXPECT_EQ(Read(u"experimental:tobii").value, u"0");
    ASSERT_EQ(Write(u"experimental:tobii", u"1"), S_OK);
    EXPECT_EQ(Functions(builtIn), (std::vector<std::u16string>{u"Tobii.EyeX.RegisterEvents",
                                                               u"Tobii.EyeX.Initialize"}));
    EXPECT_TRUE(internal.calls.empty()) << "the built-in plug-in took it";

    PluginRegisters(u"token-7");
    EXPECT_EQ(Read(u"experimental:tobii").value, u"1");
    ASSERT_EQ(Write(u"experimental:tobii", u"1"), S_OK);
    EXPECT_EQ(builtIn.calls.size(), 2u) << "registered already: no second offer";

    ASSERT_EQ(Write(u"experimental:tobii", u"0"), S_OK);
    ASSERT_EQ(builtIn.calls.size(), 3u);
    EXPECT_EQ(builtIn.calls[2].function, u"Tobii.EyeX.UnregisterEvents");
    EXPECT_EQ(builtIn.calls[2].arguments, std::vector<std::u16string>{u"token-7"});
    EXPECT_EQ(Read(u"experimental:tobii").value, u"0");
    EXPECT_TRUE(internal.calls.empty());
}

TEST_F(EyeTrackerKeysTest, TheInternalPluginsAreAskedWhenTheBuiltInOnesTakeNothing) {
    EyeTrackerPlugins& builtIn = Install(dialog.m_builtInScriptContext, 0);
    EyeTrackerPlugins& internal = Install(dialog.m_internalScriptContext, 1);
    ASSERT_EQ(Write(u"experimental:tobii", u"1"), S_OK);
    EXPECT_EQ(builtIn.calls.size(), 2u);
    EXPECT_EQ(Functions(internal), (std::vector<std::u16string>{u"Tobii.EyeX.RegisterEvents",
                                                                u"Tobii.EyeX.Initialize"}));

    PluginRegisters(u"token-8");
    ASSERT_EQ(Write(u"experimental:tobii", u"0"), S_OK);
    EXPECT_EQ(internal.calls.back().function, u"Tobii.EyeX.UnregisterEvents");
    EXPECT_EQ(Read(u"experimental:tobii").value, u"0");
}

TEST_F(EyeTrackerKeysTest, NoTakerIsAFailureAndAnUnregistrationForgetsTheTrackerAllTheSame) {
    EXPECT_EQ(Write(u"experimental:tobii", u"1"), E_FAIL) << "no plug-in context at all";
    Install(dialog.m_builtInScriptContext, 0);
    Install(dialog.m_internalScriptContext, 0);
    EXPECT_EQ(Write(u"experimental:tobii", u"1"), E_FAIL);

    PluginRegisters(u"token-9");
    const WCHAR* state[] = {u"tracking"};
    dialog.m_tobiiCallback->Callback(u"TobiiDeviceStateEvent", state, 1);
    EXPECT_EQ(Read(u"experimental:tobiiactive", 0).value, u"tracking");
    EXPECT_EQ(Write(u"experimental:tobii", u"0"), E_FAIL);
    EXPECT_EQ(Read(u"experimental:tobii").value, u"0");
    EXPECT_EQ(Read(u"experimental:tobiiactive", 0).value, u"") << "the tracker is forgotten";
    EXPECT_EQ(dialog.m_eyeTracker.enabled, 0);
}

TEST_F(EyeTrackerKeysTest, TheDeviceStateIsReadAtEveryLevelWhileTheTrackerReports) {
    EXPECT_EQ(Read(u"experimental:tobiiactive", 0).value, u"");
    const WCHAR* state[] = {u"tracking"};
    dialog.m_tobiiCallback->Callback(u"TobiiDeviceStateEvent", state, 1);
    const PropertyRead read = Read(u"experimental:tobiiactive", 0);
    EXPECT_EQ(read.result, S_OK);
    EXPECT_EQ(read.value, u"tracking");
    EXPECT_EQ(Write(u"experimental:tobiiactive", u"x"), E_NOTIMPL);
}

}  // namespace
