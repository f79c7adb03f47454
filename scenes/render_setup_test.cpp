#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "engines/render/render_engine_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_testing.h"
#include "platform/text/convert.h"
#include "scenes/builtin_shaders.h"
#include "scenes/video_thread.h"

namespace {

using render_testing::RenderEngineHooks;

const HWND kWindow = reinterpret_cast<HWND>(0x4D2);

// Every engine the set-up creates is kept here (so that its journal outlives a failed set-up)
// and handed to the test's preparation first.
class RenderSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterComClass(CLSID_RenderEngine,
                                   [this](IUnknown* outer, REFIID riid, void** out) {
                                       HRESULT hr =
                                           render_testing::CreateRenderEngine(outer, riid, out);
                                       if (SUCCEEDED(hr)) {
                                           made = static_cast<IRenderEngine*>(*out);
                                           prepare(*RenderEngineHooks::Of(made.Get()));
                                       }
                                       return hr;
                                   }),
                  S_OK);
    }
    void TearDown() override {
        dialog.m_videoThread->Stop();
        dialog.m_videoThread->m_shaders = {};
        dialog.m_videoThread->m_clock.Reset();
        dialog.m_videoThread->m_engine.Reset();
        made.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        com_testing::ResetComClassTable();
    }

    RenderEngineHooks Hooks() { return *RenderEngineHooks::Of(made.Get()); }

    // The engine calls up to the first object, and the ids of the objects made, in order.
    std::vector<std::string> EngineCallsBeforeObjects() {
        std::vector<std::string> calls;
        for (const JournalEntry& entry : Hooks().Journal().Entries()) {
            if (entry.operation == "CreateObject") {
                break;
            }
            calls.push_back(entry.operation + " " + entry.arguments);
        }
        return calls;
    }
    std::vector<std::string> ObjectsMade() {
        std::vector<std::string> ids;
        for (const JournalEntry& entry : Hooks().Journal().EntriesOf("CreateObject")) {
            if (SUCCEEDED(entry.result)) {
                ids.push_back(entry.object);
            }
        }
        return ids;
    }

    CHaldorDlg dialog;
    std::function<void(RenderEngineHooks)> prepare = [](RenderEngineHooks) {};
    ComPtr<IRenderEngine> made;
};

std::vector<std::string> AllShaderIds() {
    std::vector<std::string> ids;
    for (const WCHAR* id : kBuiltinShaderIds) {
        ids.push_back(Utf16ToUtf8(id));
    }
    return ids;
}

TEST_F(RenderSetupTest, ConfiguresTheEngineInOrderMakesTheShadersAndStartsTheThread) {
    dialog.m_settings.m_mixerAdapter = 0x100000007;  // the engine takes the LUID's low part
    dialog.m_settings.m_frameTime = 333333;
    dialog.m_settings.m_screenCapture.m_win8CaptureMipmaps = 1;
    dialog.m_settings.m_screenCapture.m_captureFrameTime = 200000;
    dialog.m_settings.m_sliCrossFire = 1;
    prepare = [](RenderEngineHooks hooks) {
        hooks.SetCapability(u"swgfx", 1);
        hooks.SetCapabilityText(u"msaacaps", u"2,4");
    };
    ASSERT_EQ(dialog.m_videoThread->InitRenderEngine(kWindow), S_OK);

    const std::vector<std::string> expected = {
        "SetInt64Property adapter=7",
        "Initialize 1234",
        "SetBoolProperty objtype\\screenw8\\mipmaps=1",
        "SetInt64Property objtype\\screen\\frametime=200000",
        "SetTextProperty objtype\\screen\\magfilter=null",
        "SetBoolProperty slicrossfire=1",
        "SetFrameTime 333333",
    };
    EXPECT_EQ(EngineCallsBeforeObjects(), expected);
    EXPECT_EQ(ObjectsMade(), AllShaderIds());
    EXPECT_EQ(dialog.m_softwareGraphics, 1);
    EXPECT_EQ(dialog.m_msaaCapabilities, u"2,4");
    EXPECT_EQ(dialog.GetRenderEngine().Get(), made.Get());
    EXPECT_TRUE(dialog.m_videoThread->IsRunning());
    EXPECT_EQ(dialog.m_videoThread->m_resetWindow, kWindow);
}

TEST_F(RenderSetupTest, AFailedDeviceSetUpTellsAutomationClientsTheEngineError) {
    const ComPtr<CHaldorProxy> proxy = new CHaldorProxy();
    const ComPtr<haldor::testing::RecordingEventSink> sink =
        new haldor::testing::RecordingEventSink();
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());

    const struct {
        const char* name;
        bool errorReadable;
        std::size_t events;
    } cases[] = {{"error text", true, 1}, {"no error text", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare = [&](RenderEngineHooks hooks) {
            hooks.Failures().Add("Initialize", E_FAIL);
            if (!c.errorReadable) {
                hooks.Failures().Add("GetTextProperty", E_FAIL);
            }
        };
        const std::size_t before = sink->CallCount();
        EXPECT_EQ(dialog.m_videoThread->InitRenderEngine(kWindow), E_FAIL);
        dialog.m_appEventQueue.Deliver();
        ASSERT_EQ(sink->CallCount() - before, c.events);
        if (c.events != 0) {
            const haldor::testing::RecordedCall call = sink->Calls().back();
            ASSERT_EQ(call.arguments.size(), 3u);  // the last argument first
            EXPECT_EQ(call.arguments[2], haldor::testing::TextArgument(u"RE init fail"));
            EXPECT_EQ(call.arguments[1].text, u"The simulated render device could not be created.");
        }
        EXPECT_FALSE(dialog.m_videoThread->IsRunning());
        EXPECT_FALSE(dialog.GetRenderEngine());
        EXPECT_TRUE(ObjectsMade().empty());
        made.Reset();
    }
    dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
}

TEST_F(RenderSetupTest, AFailingShaderStopsSetUpReleasesTheShadersAndStartsNoThread) {
    prepare = [](RenderEngineHooks hooks) {
        hooks.Failures().Add("CreateObject", E_OUTOFMEMORY, 1, "shader_maskedgebitmap_inv");
    };
    EXPECT_EQ(dialog.m_videoThread->InitRenderEngine(kWindow), E_OUTOFMEMORY);
    EXPECT_EQ(ObjectsMade().size(), 10u);
    EXPECT_FALSE(dialog.m_videoThread->IsRunning());
    EXPECT_FALSE(dialog.GetRenderEngine());
    for (const ComPtr<IRenderObject>& shader : dialog.m_videoThread->m_shaders) {
        EXPECT_FALSE(shader);
    }
    EXPECT_EQ(render_testing::LiveObjects().Count(), 1u);  // only the engine the test keeps
}

TEST_F(RenderSetupTest, OptionalShadersWithoutTextAreSkipped) {
    BuiltinShaderTexts texts = DecodeBuiltinShaderTexts();
    for (int i = kFirstOptionalBuiltinShader; i < kBuiltinShaderCount; i += 2) {
        texts[i].Empty();
    }
    texts[0] = u"float4 CustomPS(VS_TO_PS input) : SV_Target { return 0; }";
    ASSERT_EQ(dialog.m_videoThread->InitRenderEngine(kWindow, texts), S_OK);
    std::vector<std::string> expected;
    for (int i = 0; i < kBuiltinShaderCount; ++i) {
        if (i < kFirstOptionalBuiltinShader || (i - kFirstOptionalBuiltinShader) % 2 != 0) {
            expected.push_back(Utf16ToUtf8(kBuiltinShaderIds[i]));
        }
        EXPECT_EQ(static_cast<bool>(dialog.m_videoThread->m_shaders[i]),
                  i < kFirstOptionalBuiltinShader || !texts[i].IsEmpty());
    }
    EXPECT_EQ(ObjectsMade(), expected);
    EXPECT_EQ(Hooks().Value(u"ccshader_nokeynocc", u"data\\value"), texts[0].str());
}

TEST(BuiltinShaderTextsTest, EachTextIsAShaderAndTheKeysShareTheirEndings) {
    const BuiltinShaderTexts texts = DecodeBuiltinShaderTexts();
    for (int i = 0; i < kBuiltinShaderCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(texts[i].Find(u"float4 CustomPS(VS_TO_PS input) : SV_Target"), -1);
        EXPECT_EQ(texts[i].Right(2), u"}\n");
    }
    const CString passThrough = u"    return c0;\n}\n";
    const CString matrix =
        u"    return float4(dot(c0, p0), dot(c0, p1), dot(c0, p2), dot(c0, p3));\n}\n";
    for (int key = 0; key < 4; ++key) {
        SCOPED_TRACE(key);
        const CString& plain = texts[key * 2];
        const CString& corrected = texts[key * 2 + 1];
        ASSERT_EQ(plain.Right(passThrough.GetLength()), passThrough);
        ASSERT_EQ(corrected.Right(matrix.GetLength()), matrix);
        EXPECT_EQ(plain.Left(plain.GetLength() - passThrough.GetLength()),
                  corrected.Left(corrected.GetLength() - matrix.GetLength()));
    }
    EXPECT_NE(texts[2].Find(u"atan2(u, v) * 0.5 / 3.14159265 + 0.5"), -1);
    EXPECT_NE(texts[8].Find(u"43758.5453"), -1);
    // The inverted mask swaps its buffers, so a transition's "regs" feed the mask rectangle.
    EXPECT_NE(texts[10].Find(u"cbuffer myPrivateConst : register(b1)"), -1);
    EXPECT_NE(texts[14].Find(u"asin(p / (2 * pc0.x))"), -1);
}

}  // namespace
