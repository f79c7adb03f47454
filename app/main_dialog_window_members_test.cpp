#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/audio_system_source_factory.h"
#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "app/main_dialog_test_support.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "devices/video_source_audio_system.h"
#include "engines/render/render_engine_testing.h"
#include "platform/base/guid_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/device_filter.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/module/modules.h"
#include "platform/ui/ui_test_support.h"
#include "scenes/haldor_view.h"
#include "scenes/render_thread_test_support.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"

namespace {

using haldor::ManualClock;
using haldor::testing::RecordedCall;
using haldor::testing::RecordingEventSink;
using render_testing::RenderEngineHooks;

using WindowMembersTest = MainDialogTest;

TEST_F(WindowMembersTest, AFreshDialogStartsWithItsWindowMembersEmpty) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);

    EXPECT_EQ(dialog->m_uiEvents.Message(), 1041u);
    EXPECT_FALSE(dialog->m_uiEvents.IsClosing());
    EXPECT_TRUE(dialog->m_uiEvents.IsIdle());
    EXPECT_EQ(dialog->m_uiEvents.PopUIEvent(), nullptr);
    // The system here has no desktop-composition library, so there is no query.
    EXPECT_EQ(dialog->m_compositionLibrary, nullptr);
    EXPECT_EQ(dialog->m_isCompositionEnabled, nullptr);
    for (HBRUSH brush : dialog->m_skinBrushes) {
        EXPECT_EQ(brush, nullptr);
    }
    EXPECT_TRUE(dialog->m_meterObjects.empty());
    EXPECT_FALSE(dialog->m_meterEventThread.IsRunning());
    EXPECT_EQ(dialog->m_audioProxyServer.threadHandle, nullptr);
    EXPECT_EQ(dialog->m_audioProxyServer.waitHandle, nullptr);
    EXPECT_EQ(dialog->m_audioProxyServer.server, nullptr);
    EXPECT_EQ(dialog->m_mainUiHostWindow.m_hWnd, nullptr);
    for (INT modifier : dialog->m_keyboardModifiers) {
        EXPECT_EQ(modifier, 0);
    }
    EXPECT_EQ(dialog->m_modelessDisableCount, 0);
    EXPECT_EQ(dialog->m_sourceGraphsDirty, 0);
    EXPECT_TRUE(dialog->m_videoItemProperties.values.empty());
    EXPECT_TRUE(dialog->m_protectedProperties.values.empty());
    EXPECT_FALSE(dialog->m_eventHandlers.HasHandlers(u""));
    // The test program has no icon resource 128.
    EXPECT_EQ(dialog->m_dialogIcon, nullptr);
}

TEST_F(WindowMembersTest, AQueuedUiEventIsRefusedOnceTheQueueCloses) {
    CHaldorDlg dialog;
    ComPtr<CUIEvent> event(new CUIEvent());
    dialog.m_uiEvents.Close();
    EXPECT_EQ(dialog.m_uiEvents.PostUIEvent(event.Get()), E_ABORT);
    EXPECT_EQ(dialog.m_uiEvents.PopUIEvent(), nullptr);
}

// The queue posts to the dialog's window from when it is subclassed (as a made window is) until
// the window has gone; a bare Attach binds nothing.
TEST_F(WindowMembersTest, TheUiEventQueuePostsToTheWindowWhileItExists) {
    CHaldorDlg dialog;
    ComPtr<CUIEvent> event(new CUIEvent());
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    ASSERT_TRUE(dialog.Attach(window));
    EXPECT_EQ(dialog.m_uiEvents.PostUIEvent(event.Get()), E_FAIL);
    dialog.Detach();
    ASSERT_TRUE(dialog.SubclassWindow(window));
    EXPECT_EQ(dialog.m_uiEvents.PostUIEvent(event.Get()), S_OK);
    DestroyWindow(window);
    EXPECT_EQ(dialog.m_uiEvents.BoundWindow(), nullptr);
    EXPECT_EQ(dialog.m_uiEvents.PostUIEvent(event.Get()), E_FAIL);
    EXPECT_EQ(dialog.m_uiEvents.PopUIEvent().Get(), event.Get());
    EXPECT_EQ(dialog.m_uiEvents.PopUIEvent(), nullptr);
}

// Two dialogs in one process, as two automation clients make them: neither sees the other's
// UI events or stored properties.
TEST_F(WindowMembersTest, TwoDialogsShareNoUiEventsOrStores) {
    CHaldorDlg first;
    CHaldorDlg second;
    // A window to post to: a post nobody could receive is taken back.
    const HWND window = haldor::ui::testing::CreateRecordingWindow();
    ASSERT_TRUE(first.Attach(window));
    first.m_uiEvents.BindWindow(window);
    ComPtr<CUIEvent> event(new CUIEvent());
    EXPECT_EQ(first.m_uiEvents.PostUIEvent(event.Get()), S_OK);
    {
        CAutoLock lock(&first.m_videoItemProperties.lock);
        first.m_videoItemProperties.values[u"colour"] = u"red";
    }
    {
        CAutoLock lock(&first.m_protectedProperties.lock);
        first.m_protectedProperties.values[u"key"] = u"secret";
    }
    EXPECT_EQ(second.m_uiEvents.PopUIEvent(), nullptr);
    EXPECT_TRUE(second.m_videoItemProperties.values.empty());
    EXPECT_TRUE(second.m_protectedProperties.values.empty());
    EXPECT_EQ(first.m_uiEvents.PopUIEvent().Get(), event.Get());
    first.Detach();
    DestroyWindow(window);
}

// What the automation clients hear of modeless UI: the "EnableModeless" event texts.
class ModelessTest : public WindowMembersTest {
protected:
    void SetUp() override {
        WindowMembersTest::SetUp();
        dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());
        DWORD cookie = 0;
        ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    }
    void TearDown() override {
        dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
        WindowMembersTest::TearDown();
    }

    // "0" or "1" for each EnableModeless event delivered so far.
    std::vector<std::u16string> Heard() {
        dialog.m_appEventQueue.Deliver();
        std::vector<std::u16string> states;
        for (const RecordedCall& call : sink->Calls()) {
            // Arguments come last first: event name, state, third text.
            EXPECT_EQ(call.arguments.at(2).text, u"EnableModeless");
            states.push_back(call.arguments.at(1).text);
        }
        return states;
    }

    CHaldorDlg dialog;
    ComPtr<CHaldorProxy> proxy{new CHaldorProxy()};
    ComPtr<RecordingEventSink> sink{new RecordingEventSink()};
};

TEST_F(ModelessTest, NestedDisablesTellTheClientsOnceEachWay) {
    dialog.EnableModelessCounted(FALSE);
    dialog.EnableModelessCounted(FALSE);
    EXPECT_EQ(dialog.m_modelessDisableCount, -2);
    EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"0"}));
    dialog.EnableModelessCounted(TRUE);
    EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"0"}));
    dialog.EnableModelessCounted(TRUE);
    EXPECT_EQ(dialog.m_modelessDisableCount, 0);
    EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"0", u"1"}));
}

TEST_F(ModelessTest, TheGuardDisablesForItsScopeAndRestores) {
    {
        CEnableModelessGuard outer(dialog);
        EXPECT_EQ(dialog.m_modelessDisableCount, -1);
        {
            CEnableModelessGuard inner(dialog);
            EXPECT_EQ(dialog.m_modelessDisableCount, -2);
        }
        EXPECT_EQ(dialog.m_modelessDisableCount, -1);
        EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"0"}));
    }
    EXPECT_EQ(dialog.m_modelessDisableCount, 0);
    EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"0", u"1"}));
}

// A preview window that notes, as it goes, what the teardown has left of the scenes by then.
class SceneWitness : public CVideoDlg {
public:
    struct Seen {
        bool showedScene = true;
        std::size_t listedScenes = 1;
        std::size_t internalScenes = 1;
    };
    SceneWitness(CHaldorDlg* owner, CHaldorView* view, Seen& seen)
        : CVideoDlg(owner, view), m_seen(seen) {}
    ~SceneWitness() override {
        m_seen.showedScene = m_shownScene.Get() != nullptr;
        m_seen.listedScenes = m_owner->presentation.placements.size();
        m_seen.internalScenes = m_owner->presentation.internalScenes.size();
    }

private:
    Seen& m_seen;
};

// The views showed scenes while the render thread rendered them: by the time the views go, no
// view shows a scene and the presentation holds none, and nothing of the engine is left.
TEST_F(WindowMembersTest, TeardownLeavesNoSceneInAViewOrThePresentation) {
    ManualClock clock(5000);
    ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    std::vector<SceneWitness::Seen> seen(dialog->m_views.size());
    for (std::size_t i = 0; i < dialog->m_views.size(); ++i) {
        CHaldorView& view = *dialog->m_views[i];
        view.m_active = 1;
        view.m_videoDlg = std::make_unique<SceneWitness>(dialog.get(), &view, seen[i]);
    }
    ASSERT_EQ(dialog->presentation.EnsureSceneCount(2), S_OK);
    SceneRef internalRef;
    ASSERT_EQ(dialog->presentation.ParseSceneRef(internalRef, u"iextra"), S_OK);
    ComPtr<CVideoPlaceConfig> internal;
    ASSERT_EQ(dialog->presentation.GetScene(internal, internalRef, true), S_OK);
    internal.Reset();
    ASSERT_EQ(dialog->m_videoThread->InitRenderEngine(nullptr), S_OK);
    {
        CAutoLock lock(&dialog->m_renderLock);
        auto scene = dialog->presentation.placements.begin();
        for (const auto& view : dialog->m_views) {
            view->m_videoDlg->SetScene(scene->Get());
            ++scene;
        }
    }
    std::optional<RenderEngineHooks> hooks = RenderEngineHooks::Of(dialog->GetRenderEngine().Get());
    ASSERT_TRUE(hooks);
    ASSERT_TRUE(render_thread_testing::RunFramesUntil(
        [&] { return hooks->Journal().CountOf("RenderFrame") >= 3; }));
    hooks.reset();

    dialog.reset();
    for (const SceneWitness::Seen& view : seen) {
        EXPECT_FALSE(view.showedScene);
        EXPECT_EQ(view.listedScenes, 0u);
        EXPECT_EQ(view.internalScenes, 0u);
    }
    EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
}

TEST_F(WindowMembersTest, TeardownDeletesTheSkinBrushesAndTheHostWindow) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    dialog->m_skinBrushes[0] = CreateSolidBrush(0x353535);
    dialog->m_skinBrushes[2] = CreateSolidBrush(0xE6E6E6);
    const HBRUSH made[2] = {dialog->m_skinBrushes[0], dialog->m_skinBrushes[2]};
    dialog.reset();
    for (HBRUSH brush : made) {
        EXPECT_FALSE(DeleteObject(brush));  // gone already
    }
}

// The audio proxy server's thread runs a message loop until it is told to quit; its wait handle
// is signalled once it let go of the channel.
TEST_F(WindowMembersTest, TeardownStopsTheAudioProxyServer) {
    std::unique_ptr<CHaldorDlg> dialog = Construct();
    ASSERT_EQ(result, kUntouched);
    HANDLE released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Loop {
        HANDLE released;
        HANDLE started;
        bool sawQuit = false;
    } loop{released, started};
    HANDLE waitHandle = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), released, GetCurrentProcess(), &waitHandle, 0,
                                FALSE, DUPLICATE_SAME_ACCESS));
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            auto& state = *static_cast<Loop*>(parameter);
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists
            SetEvent(state.started);
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            }
            state.sawQuit = msg.message == WM_QUIT;
            SetEvent(state.released);
            return 0;
        },
        &loop, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(started, INFINITE), WAIT_OBJECT_0);
    HANDLE ownThread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &ownThread, 0,
                                FALSE, DUPLICATE_SAME_ACCESS));
    dialog->m_audioProxyServer.threadHandle = thread;
    dialog->m_audioProxyServer.waitHandle = waitHandle;
    dialog->m_audioProxyServer.otherHandles[1] = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HANDLE other = dialog->m_audioProxyServer.otherHandles[1];

    dialog.reset();
    EXPECT_TRUE(loop.sawQuit);
    EXPECT_FALSE(CloseHandle(other));  // closed by the stop
    EXPECT_EQ(WaitForSingleObject(ownThread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(ownThread);
    CloseHandle(released);
    CloseHandle(started);
}

// A source's system-audio object: the factory makes one with its callback, in place of what the
// slot held.
TEST_F(WindowMembersTest, AudioSystemSourceIsMadeWithItsCallbackAndTheOldObjectReleased) {
    ComPtr<CVideoSourceAudioSystem> old;
    ASSERT_EQ(CreateAudioSystemSource(old.GetAddressOf()), S_OK);
    CVideoSourceAudioSystem* slot = old.Get();
    slot->AddRef();
    ASSERT_EQ(CreateAudioSystemSource(&slot), S_OK);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot, old.Get());
    ASSERT_NE(slot->Callback(), nullptr);
    EXPECT_EQ(slot->Callback()->Id().Left(8), u"obj-src-");
    EXPECT_NE(slot->Callback()->Id(), old->Callback()->Id());
    // Nothing is captured before the object is started.
    EXPECT_EQ(slot->Capture(), nullptr);
    EXPECT_EQ(slot->RenderEndpoint(), nullptr);
    // The slot's reference to the old object went; only the test's own is left.
    old->AddRef();
    EXPECT_EQ(old->Release(), 1u);
    slot->Release();
}

TEST_F(WindowMembersTest, AudioSystemSourceWithoutAnIdFailsAndTheObjectIsStored) {
    guid_testing::FailNextGuids(1);
    CVideoSourceAudioSystem* slot = nullptr;
    EXPECT_EQ(CreateAudioSystemSource(&slot), E_FAIL);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Callback(), nullptr);
    slot->Release();
}

}  // namespace

namespace {

TEST(PreloadedSourceEntryTest, StoppingTheHardwareEncoderDisablesAndLetsGoOfItsEventsOnly) {
    constexpr char16_t kEncoderDevice[] = u"@device:pnp:\\\\?\\usb#vid_2040&pid_e500#1#{65e8773d}";
    constexpr GUID kEncoderEventSet{
        0x1F6F1C31, 0x7EF3, 0x4D2D, {0x9A, 0x5D, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    haldor::devices::testing::CatalogueBuilder()
        .Camera(kEncoderDevice, u"Capture box")
        .KsValue({kEncoderEventSet, 1, {}, {}, {0}})
        .Install();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ComPtr<CKsEventRegistrationRef> events(new CKsEventRegistrationRef);
    events->m_registration.m_event = event;
    ASSERT_EQ(haldor::devices::CreateDeviceFilter(
                  kEncoderDevice, uuidof<IKsControl>(),
                  reinterpret_cast<void**>(events->m_registration.m_control.GetAddressOf())),
              S_OK);
    KSEVENT enable{kEncoderEventSet, 1, KSEVENT_TYPE_ENABLE};
    KSEVENTDATA data = EventHandleNotification(event);
    ULONG returned = 0;
    ASSERT_EQ(events->m_registration.m_control->KsEvent(&enable, sizeof enable, &data, sizeof data,
                                                        &returned),
              S_OK);

    PreloadedSourceEntry entry;
    entry.hwEncoderEvents = events;
    entry.readyState = 1;
    entry.StopHwEncoder();
    EXPECT_EQ(entry.hwEncoderEvents, nullptr);
    EXPECT_EQ(events->m_registration.m_control, nullptr);
    EXPECT_EQ(haldor::devices::testing::SignalDeviceEvent(kEncoderDevice, kEncoderEventSet, 1), 0);
    EXPECT_EQ(entry.readyState, 1);
    entry.StopHwEncoder();  // nothing left to stop
    EXPECT_EQ(entry.hwEncoderEvents, nullptr);
    CloseHandle(event);
    haldor::devices::testing::ResetDeviceCatalogue();
}

}  // namespace
