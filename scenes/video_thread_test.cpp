#include "scenes/video_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/properties/property_call.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/bstr.h"
#include "scenes/render_thread_test_support.h"

namespace {

using haldor::ManualClock;
using haldor::testing::WaitUntil;
using render_testing::RenderEngineHooks;
using render_thread_testing::kFramePeriod;
using render_thread_testing::PostTarget;

std::u16string Decimal(long long value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

LONGLONG ClockNow() {
    return static_cast<LONGLONG>(GetTickCount64()) * kReferenceTimePerMillisecond;
}

std::vector<LONGLONG> RenderedDueTimes(RenderEngineHooks& hooks) {
    std::vector<LONGLONG> due;
    for (const JournalEntry& entry : hooks.Journal().EntriesOf("RenderFrame")) {
        due.push_back(std::stoll(entry.arguments));
    }
    return due;
}

std::u16string ReadProperty(CHaldorDlg& dialog, const WCHAR* key) {
    BSTR value = nullptr;
    EXPECT_EQ(dialog.GetProperty(key, &value, kTrustFull), S_OK);
    std::u16string text = value != nullptr ? value : u"";
    SysFreeString(value);
    return text;
}

// A render thread set up the way the dialog's initialisation does it.
class RunningThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass())); }
    void TearDown() override { render_thread_testing::ReleaseEngine(dialog); }

    void Start(LONGLONG period) {
        dialog.m_settings.m_frameTime = period;
        dialog.m_renderFrameTime = period;
        ASSERT_EQ(dialog.m_videoThread->InitRenderEngine(nullptr), S_OK);
        hooks = *RenderEngineHooks::Of(dialog.GetRenderEngine().Get());
    }

    CHaldorDlg dialog;
    std::optional<RenderEngineHooks> hooks;
};

TEST_F(RunningThreadTest, ComposesEveryFrameOfTenSecondsOnTheGrid) {
    ManualClock clock(5000);
    const LONGLONG start = ClockNow();
    Start(kFramePeriod);
    // The first frame is late by definition and goes to the slot after the next one.
    const LONGLONG first = start + 2 * kFramePeriod;
    // Ten seconds after the first frame: 300 periods of 333,333 fit, the 301st does not.
    const LONGLONG windowEnd = first + 10 * 10000000LL;
    ASSERT_TRUE(
        render_thread_testing::RunFramesUntil([&] { return hooks->LastDue() >= windowEnd; }));
    dialog.m_videoThread->Stop();

    std::vector<LONGLONG> inWindow;
    for (LONGLONG due : RenderedDueTimes(*hooks)) {
        if (due > first && due <= windowEnd) {
            inWindow.push_back(due);
        }
    }
    ASSERT_EQ(inWindow.size(), 300u);
    for (std::size_t i = 0; i < inWindow.size(); ++i) {
        ASSERT_EQ(inWindow[i], first + static_cast<LONGLONG>(i + 1) * kFramePeriod);
    }
    CAutoLock lock(&dialog.m_renderLock);
    EXPECT_EQ(dialog.m_videoThread->m_framesRendered,
              static_cast<LONGLONG>(RenderedDueTimes(*hooks).size()));
    EXPECT_EQ(dialog.m_videoThread->m_lastDue, hooks->LastDue());
}

TEST_F(RunningThreadTest, ExitEndsALongEarlyWaitAtOnce) {
    ManualClock clock(5000);
    const LONGLONG period = 10 * 10000000LL;  // frames 10 s apart: the thread waits seconds
    Start(period);
    // The first frame composed, the thread waits for the clock to bring the next.
    ASSERT_TRUE(WaitUntil([&] {
        return hooks->Journal().CountOf("RenderFrame") == 1 && ManualClock::PendingWaitCount() == 1;
    }));
    const ULONGLONG waitingSince = GetTickCount64();
    dialog.m_videoThread->Stop();
    EXPECT_FALSE(dialog.m_videoThread->IsRunning());
    EXPECT_EQ(GetTickCount64(), waitingSince);  // nobody moved the clock: the wait was cut
    EXPECT_EQ(hooks->Journal().CountOf("RenderFrame"), 1u);
}

TEST_F(RunningThreadTest, AnswersEveryCommandAndRestarts) {
    ManualClock clock(5000);
    Start(kFramePeriod);
    EXPECT_EQ(dialog.m_videoThread->CallCommand(7), E_NOTIMPL);
    EXPECT_TRUE(dialog.m_videoThread->IsRunning());

    // "restartmixer" from the control interface, while frames are being composed.
    ASSERT_TRUE(render_thread_testing::RunFramesUntil(
        [&] { return hooks->Journal().CountOf("RenderFrame") >= 3; }));
    EXPECT_EQ(dialog.CallFunction(u"restartmixer", nullptr, kTrustFull), S_OK);
    EXPECT_TRUE(dialog.m_videoThread->IsRunning());
    const std::size_t before = hooks->Journal().CountOf("RenderFrame");
    ASSERT_TRUE(render_thread_testing::RunFramesUntil(
        [&] { return hooks->Journal().CountOf("RenderFrame") > before; }));

    dialog.m_videoThread->Stop();
    EXPECT_EQ(ReadProperty(dialog, u"framesrendered"),
              Decimal(static_cast<long long>(hooks->Journal().CountOf("RenderFrame"))));
    EXPECT_EQ(ReadProperty(dialog, u"framespresented"), u"0");  // no view shows anything
}

TEST(VideoThreadTest, WithoutAnEngineItOnlyAnswersCommands) {
    CHaldorDlg dialog;
    CVideoThread& thread = *dialog.m_videoThread;
    ASSERT_EQ(thread.Restart(), S_OK);
    EXPECT_EQ(thread.CallCommand(3), E_NOTIMPL);
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(VideoThreadTest, FrameCountersAreNeverWritten) {
    CHaldorDlg dialog;
    EXPECT_EQ(dialog.SetProperty(u"framesrendered", u"1", kTrustFull), E_NOTIMPL);
}

// Frames composed by the test itself.
class FrameCompositionTest : public ::testing::Test {
protected:
    void SetUp() override { render_thread_testing::AttachEngine(dialog); }
    void TearDown() override { render_thread_testing::ReleaseEngine(dialog); }

    RenderEngineHooks Hooks() { return *RenderEngineHooks::Of(dialog.GetRenderEngine().Get()); }
    ComPtr<IRenderObject> Create(const std::u16string& xml) {
        ComPtr<IRenderObject> object;
        EXPECT_EQ(dialog.GetRenderEngine()->CreateObject(xml.c_str(), nullptr,
                                                         object.ReleaseAndGetAddressOf()),
                  S_OK);
        return object;
    }
    // A scene presented into `window` (none: not presented).
    ComPtr<IRenderObject> Workspace(const std::u16string& id, HWND window) {
        std::u16string render;
        if (window != nullptr) {
            render = u"<render left=\"0\" top=\"0\" right=\"16\" bottom=\"8\" hwnd=\"" +
                     Decimal(reinterpret_cast<std::intptr_t>(window)) + u"\" mode=\"0\" />";
        }
        return Create(u"<object id=\"" + id +
                      u"\" type=\"scene\"><bitmapinfoheader biWidth=\"16\" "
                      u"biHeight=\"8\" biCompression=\"0\" biBitCount=\"32\" />" +
                      render + u"<object type=\"fillrect\" color=\"4278190335\"/></object>");
    }
    void Compose() { dialog.m_videoThread->ComposeFrame(ClockNow(), ClockNow()); }

    CHaldorDlg dialog;
    CVideoThread& thread = *dialog.m_videoThread;
};

// A preset move re-renders an item by what of it follows the preset: its alpha or a colour
// correction value rebuilds it (its colour matrix, and the other items of its source that share
// its colours), its position, crop or a rotation lays it out again.
TEST_F(FrameCompositionTest, APresetMoveRebuildsColoursAndLaysOutPlacesByWhatFollowsThePreset) {
    using Link = INT CVideoItemPlace::*;
    const Link links[] = {&CVideoItemPlace::cc_brightness_an, &CVideoItemPlace::cc_contrast_an,
                          &CVideoItemPlace::cc_hue_an,        &CVideoItemPlace::cc_saturation_an,
                          &CVideoItemPlace::alpha_an,         &CVideoItemPlace::pos_an,
                          &CVideoItemPlace::crop_an,          &CVideoItemPlace::rotate_x_an,
                          &CVideoItemPlace::rotate_y_an,      &CVideoItemPlace::rotate_z_an,
                          &CVideoItemPlace::visible_an};
    const struct {
        const char* name;
        Link link;
        bool rebuilds;
        bool laysOut;
    } cases[] = {
        {"brightness", &CVideoItemPlace::cc_brightness_an, true, false},
        {"contrast", &CVideoItemPlace::cc_contrast_an, true, false},
        {"hue", &CVideoItemPlace::cc_hue_an, true, false},
        {"saturation", &CVideoItemPlace::cc_saturation_an, true, false},
        {"alpha", &CVideoItemPlace::alpha_an, true, false},
        {"position", &CVideoItemPlace::pos_an, false, true},
        {"crop", &CVideoItemPlace::crop_an, false, true},
        {"rotation x", &CVideoItemPlace::rotate_x_an, false, true},
        {"rotation y", &CVideoItemPlace::rotate_y_an, false, true},
        {"rotation z", &CVideoItemPlace::rotate_z_an, false, true},
        {"visibility only", &CVideoItemPlace::visible_an, false, false},
    };
    constexpr LONGLONG kStart = 50000000;
    constexpr LONGLONG kDuration = 10000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoItem> moving;
        ComPtr<CVideoItem> sibling;
        ASSERT_EQ(CreateVideoItem(moving), S_OK);
        ASSERT_EQ(CreateVideoItem(sibling), S_OK);
        // Two items of one source that share their colours.
        sibling->source = moving->source;
        moving->source->AttachItem(moving.Get());
        moving->source->AttachItem(sibling.Get());
        moving->source->cc_pin = 1;
        for (CVideoItem* item : {moving.Get(), sibling.Get()}) {
            item->owner = &dialog;
        }
        for (const Link link : links) {
            moving.Get()->*link = 0;
        }
        moving.Get()->*c.link = 1;
        moving->cc_brightness = 40;
        moving->pos_left = moving->pos_top = 0.25f;
        moving->pos_right = moving->pos_bottom = 0.75f;
        moving->transition.flags = kTransitionAnimatesPlacement;
        moving->transition.switchTime = kStart;
        moving->transition.duration = kDuration;
        dialog.m_animatedItems = {moving};

        dialog.m_videoThread->ComposeFrame(kStart + kDuration / 2, kStart + kDuration / 2);
        EXPECT_EQ(sibling->cc_brightness == 40, c.rebuilds);
        EXPECT_EQ(moving->placedRect.left == 0.25f, c.laysOut);
        EXPECT_FLOAT_EQ(moving->transition.factor, 0.5f);
        EXPECT_EQ(dialog.m_animatedItems.size(), 1u);

        // The end of the move switches it off and the item leaves the list.
        dialog.m_videoThread->ComposeFrame(kStart + kDuration, kStart + kDuration);
        EXPECT_EQ(moving->transition.flags, 0);
        EXPECT_TRUE(dialog.m_animatedItems.empty());
        moving->source->items.Clear();
    }
}

TEST_F(FrameCompositionTest, EachDeviceLossResetsTheDeviceAndCountsNoFrame) {
    for (const HRESULT loss : {D3DERR_DEVICELOST, DXGI_ERROR_DEVICE_REMOVED, DXGI_ERROR_DEVICE_HUNG,
                               DXGI_ERROR_DEVICE_RESET}) {
        SCOPED_TRACE(loss);
        const LONGLONG rendered = thread.m_framesRendered;
        const std::size_t resets = Hooks().Journal().CountOf("ResetDevice");
        Hooks().InjectDeviceLoss(loss);
        ::testing::internal::CaptureStderr();
        Compose();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(thread.m_framesRendered, rendered);
        EXPECT_EQ(Hooks().Journal().CountOf("ResetDevice"), resets + 1);
        EXPECT_NE(log.find("ZHC - D3D RESET\n"), std::string::npos);
        EXPECT_EQ(log.find("ZHC"), log.rfind("ZHC"));  // one line
        EXPECT_EQ(Hooks().Journal().EntriesOf("ResetDevice").back().arguments,
                  std::to_string(reinterpret_cast<std::intptr_t>(thread.m_resetWindow)));

        Compose();  // the device is back
        EXPECT_EQ(thread.m_framesRendered, rendered + 1);
    }
    // Any other failure is no loss: the frame counts.
    Hooks().Failures().Add("RenderFrame", E_FAIL);
    const LONGLONG rendered = thread.m_framesRendered;
    Compose();
    EXPECT_EQ(thread.m_framesRendered, rendered + 1);
}

TEST_F(FrameCompositionTest, PresentedCountsOnlyWhenViewZeroPresented) {
    CHaldorView& view = render_thread_testing::AddView(dialog);
    PostTarget window;
    view.m_videoDlg->m_workspace = Workspace(u"workspace-0", window.hwnd);
    Compose();
    EXPECT_EQ(thread.m_framesPresented, 1);
    EXPECT_EQ(thread.m_framesRendered, 1);

    // The scaled workspace is the one counted when it exists; this one shows nowhere.
    view.m_videoDlg->m_scaledWorkspace = Workspace(u"workspace-scaled-0", nullptr);
    Compose();
    EXPECT_EQ(thread.m_framesPresented, 1);
    EXPECT_EQ(thread.m_framesRendered, 2);

    view.m_videoDlg->m_scaledWorkspace.Reset();
    Compose();
    EXPECT_EQ(thread.m_framesPresented, 2);
    EXPECT_EQ(thread.m_lastDue, Hooks().LastDue());
}

TEST_F(FrameCompositionTest, TheEyeTrackerPositionGoesOutOnceAndItsStateEveryFrame) {
    CHaldorDlg::EyeTrackerRecord& tracker = dialog.m_eyeTracker;
    tracker.position = (static_cast<UINT64>(480) << 32) | 640;
    tracker.positionChanged = 1;
    tracker.enabled = 1;
    tracker.status = u"tracking";
    Compose();
    EXPECT_EQ(tracker.positionChanged, 0);
    EXPECT_EQ(Hooks().PairProperty(u"objtype\\tobii\\pos"), std::make_pair(LONG{640}, LONG{480}));
    EXPECT_EQ(Hooks().IntProperty(u"objtype\\tobii\\active"), 1);
    tracker.status = u"calibrating";
    Compose();
    EXPECT_EQ(Hooks().Journal().CountOf("SetPairProperty"), 1u);
    EXPECT_EQ(Hooks().IntProperty(u"objtype\\tobii\\active"), 0);
}

TEST_F(FrameCompositionTest, RandomNoiseObjectsGetFreshRegistersEveryFrame) {
    dialog.m_noiseValues.Set(0, 0.25f);
    dialog.m_noiseValues.Set(3, 1.0f);
    dialog.m_randomNoiseObjects[u"a"] =
        Create(u"<object id=\"noise-a\" type=\"sceneobjects\"></object>");
    Compose();
    const float drawn = dialog.m_noiseValues.Get(1);
    EXPECT_GE(drawn, 0.0f);
    EXPECT_LE(drawn, 1.0f);
    CString registers;
    registers.Format(u"0,%.9e,%.9e,%.9e,%.9e", 0.25f, drawn, 0.0f, 1.0f);
    EXPECT_EQ(Hooks().Value(u"noise-a", u"object\\id"), u"obj-randomnoise-a");
    EXPECT_EQ(Hooks().Value(u"noise-a", u"object\\pixshader\\regs"), registers.str());
    EXPECT_EQ(Hooks().Value(u"noise-a", u"object\\pixshader\\text"), u"{shader_randomnoise}");
}

}  // namespace
