// The messages sources, meters, the audio engine and the notification queue post to the main
// dialog, sent and posted through the dialog's window as the engines do, and the window
// procedure's rule that only two system messages stop before the base procedure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/main_dialog_test_support.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "engines/audio/audio_engine_testing.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "htmlui/ui_event.h"
#include "items/script_sink_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_test_support.h"
#include "scenes/view_transition.h"
#include "sources/video_source.h"

namespace {

namespace msg = main_dialog_message;
using haldor::testing::RecordedCall;
using haldor::testing::RecordingEventSink;

// The dialog whose base procedure records what reaches it and answers kBaseResult.
struct BaseCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const BaseCall&) const = default;
};
constexpr LRESULT kBaseResult = 0x5A;

class BaseRecordingDialog : public CHaldorDlg {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        baseCalls.push_back({message, wParam, lParam});
        return kBaseResult;
    }
    std::vector<BaseCall> baseCalls;
};

// The shell page: keeps every script the notification queue runs in it.
class RecordingShellPage final : public ShellPageHost {
public:
    bool IsPageReady(const CString&) override { return true; }
    HRESULT RunScript(const CString&, const CString& script) override {
        scripts.push_back(script.str());
        return S_OK;
    }
    std::vector<std::u16string> scripts;
};

std::vector<std::u16string> Scripts(const RecordingBrowser& browser) {
    std::vector<std::u16string> scripts;
    for (const ScriptRun& run : browser.runs) {
        scripts.push_back(run.script);
    }
    return scripts;
}

class SourceMessagesTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        window = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(dialog.SubclassWindow(window));
        dialog.m_appEventQueue.SetPageHost(&shell);
        auto view = std::make_unique<CHaldorView>();
        view->SetOwner(&dialog, 0);
        view->m_active = 1;
        view->m_currentSceneRef.number = 0;
        dialog.m_views.push_back(std::move(view));
        scene = NewScene(true);
    }
    void TearDown() override {
        MSG left{};
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        dialog.m_appEventQueue.SetPageHost(nullptr);
        dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
        dialog.m_appEventQueue.SetWindow(nullptr);
        dialog.m_automationProxy = nullptr;
        dialog.m_eventHandlers.RemoveSink(page.sink.Get());
        dialog.m_microphoneGraph.Reset();
        dialog.m_meterTable.clear();
        dialog.m_audioObjects.clear();
        dialog.m_audioEngine.Reset();
        dialog.UnsubclassWindow();
        DestroyWindow(window);
        dialog.m_views.clear();
        scene.Reset();
        SceneUsersTest::TearDown();
        media_graph_testing::ResetMediaGraphHooks();
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(window, message, wParam, lParam);
    }

    // A media source of an item of the listed scene, playing through a graph of its own.
    CVideoSource* PlayingSource() {
        CVideoItem* item = AddItem(*scene, u"clip.mp4");
        item->source->graphObject = NewMediaGraph();
        item->source->playable = 1;
        return item->source.Get();
    }
    static LPARAM IdOf(const CVideoSource* source) {
        return static_cast<LPARAM>(source->m_eventRegistration.Id());
    }
    static void Inject(IJXMediaGraph* graph, LONG code, LONG_PTR param1 = 0, LONG_PTR param2 = 0) {
        media_graph_testing::MediaGraphHooks::Of(graph)->InjectEvent(code, param1, param2);
    }
    static bool HasWaitingEvent(IJXMediaGraph* graph) {
        LONG code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        return SUCCEEDED(graph->GetNextEvent(&code, &param1, &param2, 0));
    }
    // The graph's calls of `operation`, as "path=value".
    static std::vector<std::string> Calls(IJXMediaGraph* graph, std::string_view operation) {
        std::vector<std::string> calls;
        for (const auto& entry :
             media_graph_testing::MediaGraphHooks::Of(graph)->Journal().EntriesOf(operation)) {
            calls.push_back(entry.arguments);
        }
        return calls;
    }

    HWND window = nullptr;
    RecordingShellPage shell;
    OpenPage page;
    ComPtr<CVideoPlaceConfig> scene;
};

// ---- The window procedure's pass-through rule ----

struct PassThroughRow {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool reachesBase;
};

TEST_F(SourceMessagesTest, OnlyTwoSystemMessagesStopAndEveryOtherReachesTheBaseUnchanged) {
    const PassThroughRow rows[] = {
        {"change UI state", WM_CHANGEUISTATE, 0x10001, 0, false},
        {"previous window", WM_SYSCOMMAND, 0xF050, 0, false},
        {"previous window, low bits set", WM_SYSCOMMAND, 0xF053, 9, false},
        {"next window", WM_SYSCOMMAND, 0xF040, 0, true},
        {"notification queue", msg::kNotifyQueue, 0, 0, true},
        {"meters without a meter graph", msg::kMeterEvent, 0, 0, true},
        {"graph event of no source", msg::kSourceGraphEvent, 0, 12345, true},
        {"render state of no source", msg::kSourceRenderState, 12345, 3, true},
        {"audio engine without an engine", msg::kAudioEngineEvent, 0, 0, true},
        {"item added, no item", msg::kItemAdded, 999, 0, true},
        {"display scale", WM_DPICHANGED, 0x00600060, 0x1234, true},
        {"unknown private message", WM_USER + 300, 5, 6, true},
    };
    BaseRecordingDialog recording;
    const HWND own = haldor::ui::testing::CreateRecordingWindow();
    ASSERT_TRUE(recording.SubclassWindow(own));
    for (const PassThroughRow& row : rows) {
        SCOPED_TRACE(row.name);
        recording.baseCalls.clear();
        const LRESULT result = SendMessageW(own, row.message, row.wParam, row.lParam);
        if (row.reachesBase) {
            EXPECT_EQ(result, kBaseResult);
            EXPECT_EQ(recording.baseCalls,
                      (std::vector<BaseCall>{{row.message, row.wParam, row.lParam}}));
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(recording.baseCalls.empty());
        }
    }
    recording.UnsubclassWindow();
    DestroyWindow(own);
}

// ---- 1048: source graph events ----

// Five notices for one source, with a quit posted among them, are one pass; the quit the pass
// took out of the queue is delivered again with its exit code.
TEST_F(SourceMessagesTest, WaitingGraphEventsAreOnePassAndAQuitTakenOnTheWayIsPutBack) {
    CVideoSource* source = PlayingSource();
    IJXMediaGraph* graph = source->graphObject.Get();
    Inject(graph, 0x8005);  // restart in place
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(PostMessageW(window, msg::kSourceGraphEvent, 0, IdOf(source)));
        if (i == 2) {
            PostQuitMessage(7);
        }
    }
    MSG first{};
    ASSERT_TRUE(
        PeekMessageW(&first, window, msg::kSourceGraphEvent, msg::kSourceGraphEvent, PM_REMOVE));
    DispatchMessageW(&first);

    MSG next{};
    ASSERT_TRUE(PeekMessageW(&next, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(next.message, WM_QUIT);
    EXPECT_EQ(next.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&next, nullptr, 0, 0, PM_REMOVE));  // nothing else is left
    // The graph went back to the start once and runs again.
    EXPECT_EQ(Calls(graph, "SetText"),
              (std::vector<std::string>{"state\\state=stopped", "state\\state=running"}));
    EXPECT_EQ(Calls(graph, "SetInt64"), (std::vector<std::string>{"stats\\graphtime=0"}));
    EXPECT_FALSE(HasWaitingEvent(graph));
}

struct StingerRow {
    const char* name;
    LONG code;
    bool stingerEnds;
};

// A view whose stinger transition plays the source ends the transition when the stinger's graph
// ends, and only then.
TEST_F(SourceMessagesTest, AStingerThatEndsFinishesTheTransitionOfItsView) {
    const StingerRow rows[] = {
        {"complete", EC_COMPLETE, true},      {"user abort", EC_USERABORT, true},
        {"error abort", EC_ERRORABORT, true}, {"device lost", EC_DEVICE_LOST, false},
        {"restart in place", 0x8005, false},
    };
    for (const StingerRow& row : rows) {
        SCOPED_TRACE(row.name);
        CVideoSource* source = PlayingSource();
        CViewTransition& transition = *dialog.m_views[0]->m_transition;
        transition.m_kind = kTransitionStinger;
        transition.m_mediaItem = source->items.front();
        transition.m_startTime = 1234;
        transition.m_endPosted = 1;
        Inject(source->graphObject.Get(), row.code);

        Send(msg::kSourceGraphEvent, 0, IdOf(source));
        EXPECT_EQ(transition.m_startTime == 0, row.stingerEnds);
        EXPECT_FALSE(HasWaitingEvent(source->graphObject.Get()));
        transition.m_mediaItem.Reset();
    }
}

// A graph event that arrives after its source lost its last item finds the source unused: its
// events stay unread.
TEST_F(SourceMessagesTest, AGraphEventOfASourceNoSceneUsesIsIgnored) {
    CVideoSource* source = PlayingSource();
    const ComPtr<CVideoSource> held(source);
    scene->items.clear();
    Inject(held->graphObject.Get(), 0x8005);
    Send(msg::kSourceGraphEvent, 0, IdOf(held.Get()));
    EXPECT_TRUE(Calls(held->graphObject.Get(), "SetText").empty());
    EXPECT_TRUE(HasWaitingEvent(held->graphObject.Get()));
}

// A flood of graph notices from many sources is one pass, so the UI event queued among them and
// a due timer still run in the same pump.
TEST_F(SourceMessagesTest, AFloodOfGraphEventsStarvesNeitherTheUiEventsNorATimer) {
    haldor::ManualClock clock(1000);
    static int timerRuns = 0;
    timerRuns = 0;
    ASSERT_NE(SetTimer(window, 77, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++timerRuns; }), 0u);
    CVideoSource* first = PlayingSource();
    CVideoSource* second = PlayingSource();
    ComPtr<CUIEvent> uiEvent(new CUIEvent());
    // Most notices name sources that never were, each a different one.
    constexpr LPARAM kNeverGiven = LPARAM{1} << 40;
    for (int i = 0; i < 4000; ++i) {
        const LPARAM id = i % 4 == 0 ? IdOf(first) : i % 4 == 1 ? IdOf(second) : kNeverGiven + i;
        ASSERT_TRUE(PostMessageW(window, msg::kSourceGraphEvent, 0, id));
        if (i == 2000) {
            ASSERT_EQ(dialog.m_uiEvents.PostUIEvent(uiEvent.Get()), S_OK);
        }
    }
    const std::size_t dispatched = haldor::ui::testing::AdvanceAndPump(100);
    EXPECT_EQ(WaitForSingleObject(uiEvent->CompletionEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(timerRuns, 1);
    EXPECT_EQ(dispatched, 3u);  // one graph pass, the UI event and the timer
    KillTimer(window, 77);
}

// ---- 1049: render object states ----

TEST_F(SourceMessagesTest, RenderStatesAreKeptWithTheTickOfTheirLastChange) {
    haldor::ManualClock clock(5000);
    CVideoSource* source = PlayingSource();
    Send(msg::kSourceRenderState, IdOf(source), 1);
    EXPECT_EQ(source->renderState, 1);
    EXPECT_EQ(source->renderStateTick, 5000u);

    haldor::ManualClock::Advance(10);
    Send(msg::kSourceRenderState, IdOf(source), 1);  // the same state: no change
    EXPECT_EQ(source->renderStateTick, 5000u);
    Send(msg::kSourceRenderState, IdOf(source), 2);
    EXPECT_EQ(source->renderState, 2);
    EXPECT_EQ(source->renderStateTick, 5010u);

    haldor::ManualClock::Advance(10);
    for (LPARAM other : {LPARAM{4}, LPARAM{-1}, LPARAM{255}, LPARAM{258}}) {
        Send(msg::kSourceRenderState, IdOf(source), other);
    }
    EXPECT_EQ(source->renderState, 2);
    EXPECT_EQ(source->renderStateTick, 5010u);
    EXPECT_EQ(source->screenCaptureDcDisabled, 0);
    EXPECT_TRUE(shell.scripts.empty());
}

TEST_F(SourceMessagesTest, ScreenCaptureThroughTheDeviceContextIsReportedBothWays) {
    CVideoSource* source = PlayingSource();
    Send(msg::kSourceRenderState, IdOf(source), 257);
    EXPECT_EQ(source->screenCaptureDcDisabled, 1);
    Send(msg::kSourceRenderState, IdOf(source), 256);
    EXPECT_EQ(source->screenCaptureDcDisabled, 0);
    EXPECT_EQ(shell.scripts, (std::vector<std::u16string>{
                                 u"AppOnEvent('videoitem:scrcapdcdisabled', '', '1');",
                                 u"AppOnEvent('videoitem:scrcapdcdisabled', '', '0');",
                             }));
}

TEST_F(SourceMessagesTest, AReadyRenderObjectIsAnnouncedToThePagesThatListen) {
    CVideoSource* source = PlayingSource();
    Send(msg::kSourceRenderState, IdOf(source), 3);
    EXPECT_TRUE(page.browser->runs.empty());  // nobody listens yet

    dialog.m_eventHandlers.AddHandler(page.sink.Get(), nullptr, u"");
    Send(msg::kSourceRenderState, IdOf(source), 3);
    EXPECT_EQ(Scripts(*page.browser),
              (std::vector<std::u16string>{u"AppOnSourceSizeChanged('');"}));
}

struct ReadySizeRow {
    const char* name;
    SourceKind kind;
    INT captureMode;
    SIZE nativeSize;
};

// A ready screen or game capture takes the size its render object reports; other kinds, and a
// capture mode whose object does not know its size, keep theirs.
TEST_F(SourceMessagesTest, AReadyCaptureTakesTheSizeItsRenderObjectReports) {
    const ReadySizeRow rows[] = {
        {"screen region", SOURCE_KIND_SCREEN, 1, {320, 240}},
        {"screen, mode 8", SOURCE_KIND_SCREEN, 8, {320, 240}},
        {"screen, mode 3", SOURCE_KIND_SCREEN, 3, {7, 5}},
        {"screen, no mode", SOURCE_KIND_SCREEN, -1, {7, 5}},
        {"picture", SOURCE_KIND_PICTURE, 1, {7, 5}},
    };
    for (const ReadySizeRow& row : rows) {
        SCOPED_TRACE(row.name);
        CVideoItem* item = AddItem(*scene, u"<screen/>", row.kind);
        CVideoSource& source = *item->source;
        source.captureMode = row.captureMode;
        source.nativeSize = SIZE{7, 5};
        ASSERT_EQ(dialog.m_renderEngine->CreateObject(
                      u"<object id=\"scr\" type=\"screen\"><data filename=\"&lt;screen "
                      u"left=&quot;0&quot; top=&quot;0&quot; width=&quot;320&quot; "
                      u"height=&quot;240&quot; /&gt;\"/></object>",
                      nullptr, source.renderObject.GetAddressOf()),
                  S_OK);
        Send(msg::kSourceRenderState, IdOf(&source), 3);
        EXPECT_EQ(source.nativeSize.cx, row.nativeSize.cx);
        EXPECT_EQ(source.nativeSize.cy, row.nativeSize.cy);
        scene->items.clear();
    }
}

// A notice that names a released source finds nothing, even when a new source was made since;
// the sanitizer build sees that no freed source is touched.
TEST_F(SourceMessagesTest, NoticesOfAReleasedSourceOrItemTouchNothing) {
    CVideoItem* item = AddItem(*scene, u"clip.mp4");
    const LPARAM sourceId = IdOf(item->source.Get());
    const WPARAM itemId = static_cast<WPARAM>(item->m_eventRegistration.Id());
    scene->items.clear();  // the item and its source go

    CVideoSource* newer = PlayingSource();
    Inject(newer->graphObject.Get(), 0x8005);
    dialog.m_eventHandlers.AddHandler(page.sink.Get(), nullptr, u"");
    ASSERT_TRUE(PostMessageW(window, msg::kSourceGraphEvent, 0, sourceId));
    for (LPARAM state : {LPARAM{1}, LPARAM{3}, LPARAM{257}}) {
        ASSERT_TRUE(
            PostMessageW(window, msg::kSourceRenderState, static_cast<WPARAM>(sourceId), state));
    }
    ASSERT_TRUE(PostMessageW(window, msg::kItemAdded, itemId, 0));
    haldor::ui::testing::PumpUntilIdle();

    EXPECT_EQ(newer->renderState, 0);
    EXPECT_EQ(newer->screenCaptureDcDisabled, 0);
    EXPECT_TRUE(HasWaitingEvent(newer->graphObject.Get()));
    EXPECT_TRUE(page.browser->runs.empty());
    EXPECT_TRUE(shell.scripts.empty());
}

// ---- 1042: the notification queue ----

TEST_F(SourceMessagesTest, TheNotificationQueuesWakeUpDeliversTheQueuedEvents) {
    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    dialog.m_appEventQueue.RegisterAutomationObject(proxy.Get());
    dialog.m_appEventQueue.SetWindow(window);

    dialog.m_appEventQueue.PostAppOnEvent(u"first", u"a", u"b");
    dialog.m_appEventQueue.PostAppOnEvent(u"second", u"c", u"d");
    EXPECT_EQ(sink->CallCount(), 0u);  // nothing reaches the clients before the window thread
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(sink->CallCount(), 2u);
}

// ---- 1045: the meter graph ----

class MeterMessagesTest : public SourceMessagesTest {
protected:
    void SetUp() override {
        SourceMessagesTest::SetUp();
        dialog.m_microphoneGraph = NewMediaGraph();
        dialog.m_meterTable[Part(microphone)] = 0;
        dialog.m_meterTable[Part(speakers)] = 1;
        listener = haldor::ui::testing::CreateRecordingWindow();
        dialog.m_metersWindow = reinterpret_cast<INT_PTR>(listener);
        dialog.m_metersMessage = kListenerMessage;
        dialog.m_eventHandlers.AddHandler(page.sink.Get(), nullptr,
                                          u"meters-update,meters-update2");
    }
    void TearDown() override {
        DestroyWindow(listener);
        SourceMessagesTest::TearDown();
    }

    // Stand-ins for the graph's meter parts: only their addresses count.
    static IBaseFilter* Part(int& part) { return reinterpret_cast<IBaseFilter*>(&part); }
    void Meter(int& part, DWORD word) {
        Inject(dialog.m_microphoneGraph.Get(), EC_METER_LEVEL, static_cast<LONG_PTR>(word),
               reinterpret_cast<LONG_PTR>(Part(part)));
    }
    // What the listener window was posted, as (meter id, level word).
    std::vector<std::pair<WPARAM, DWORD>> Heard() {
        std::vector<std::pair<WPARAM, DWORD>> heard;
        MSG posted{};
        while (PeekMessageW(&posted, listener, kListenerMessage, kListenerMessage, PM_REMOVE)) {
            heard.emplace_back(posted.wParam, static_cast<DWORD>(posted.lParam));
        }
        return heard;
    }

    static constexpr UINT kListenerMessage = WM_APP + 7;
    int microphone = 0;
    int speakers = 0;
    int unknown = 0;
    HWND listener = nullptr;
};

TEST_F(MeterMessagesTest, LevelWordsReachTheListenerAndThePagesByTheirMarks) {
    Meter(microphone, 0x12345678);
    Meter(speakers, 0x80000100);    // bit 31 with a level: the listener's only
    Meter(unknown, 0x01010101);     // no meter of the dialog: ignored entirely
    Meter(microphone, 0xFFFF0100);  // bit 31 with no second value: kept, replacing the first

    Send(msg::kMeterEvent, 0, 0);
    EXPECT_EQ(Heard(), (std::vector<std::pair<WPARAM, DWORD>>{
                           {0, 0x12345678}, {1, 0x80000100}, {0, 0xFFFF0100}}));
    EXPECT_EQ(Scripts(*page.browser), (std::vector<std::u16string>{
                                          u"OnMetersUpdate(0, 65281, 2);",
                                          u"OnMetersUpdate2(0, '0.007813,-1.000000', 2);",
                                      }));
    EXPECT_TRUE(shell.scripts.empty());
    EXPECT_TRUE(Calls(dialog.m_microphoneGraph.Get(), "SetText").empty());
}

struct MeterStopRow {
    const char* name;
    LONG code;
    LONG_PTR param1;
    const char16_t* runError;
    const char16_t* abort;
};

TEST_F(MeterMessagesTest, AMeterGraphThatStopsIsReportedAsAnAbortedSoundInput) {
    const MeterStopRow rows[] = {
        {"complete", EC_COMPLETE, 0, nullptr, u"AppOnSoundInputAbort(0, '');"},
        {"user abort", EC_USERABORT, 0, nullptr, u"AppOnSoundInputAbort(0, '');"},
        {"error", EC_ERRORABORT, static_cast<LONG_PTR>(0x80070005), nullptr,
         u"AppOnSoundInputAbort(2147942405, '');"},
        {"error with text", EC_ERROR_TEXT, static_cast<LONG_PTR>(0x80004005), u"it's gone",
         u"AppOnSoundInputAbort(2147500037, 'it\\'s gone');"},
    };
    for (const MeterStopRow& row : rows) {
        SCOPED_TRACE(row.name);
        dialog.m_microphoneGraph = NewMediaGraph();
        shell.scripts.clear();
        if (row.runError != nullptr) {
            dialog.m_microphoneGraph->SetText(u"state\\runerror", row.runError);
        }
        Inject(dialog.m_microphoneGraph.Get(), row.code, row.param1);
        Send(msg::kMeterEvent, 0, 0);
        EXPECT_EQ(shell.scripts, (std::vector<std::u16string>{row.abort}));
        EXPECT_EQ(Calls(dialog.m_microphoneGraph.Get(), "SetText").back(), "state\\state=stopped");
    }
}

// The meter set-up reports a graph it could not build through the message itself.
TEST_F(MeterMessagesTest, AFailureCarriedByTheMessageIsReportedWithoutReadingTheGraph) {
    Meter(microphone, 0x12345678);
    Send(msg::kMeterEvent, 0, static_cast<LPARAM>(0x80004005));
    EXPECT_EQ(shell.scripts,
              (std::vector<std::u16string>{u"AppOnSoundInputAbort(2147500037, '');"}));
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(HasWaitingEvent(dialog.m_microphoneGraph.Get()));
}

// ---- 1053: the audio engine ----

TEST_F(SourceMessagesTest, AudioEngineEventsReachThePagesWithTheObjectTheyName) {
    ASSERT_EQ(RegisterAudioEngineClasses(), S_OK);
    ASSERT_EQ(
        CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL, uuidof<IZorvicAudioEngine>(),
                         reinterpret_cast<void**>(dialog.m_audioEngine.GetAddressOf())),
        S_OK);
    ComPtr<IZorvicAudioObject> microphone;
    ASSERT_EQ(dialog.m_audioEngine->CreateObject(
                  u"<object id=\"mic-1\" source=\"default\" tag=\"microphone\"/>", nullptr,
                  microphone.GetAddressOf()),
              S_OK);
    dialog.m_audioObjects[u"microphone"] = microphone;
    dialog.m_settings.m_experimental.audioengine = 1;
    dialog.m_eventHandlers.AddHandler(page.sink.Get(), nullptr, u"meters-update3,audio-engine");

    auto hooks = audio_engine_testing::AudioEngineHooks::Of(dialog.m_audioEngine.Get());
    ASSERT_TRUE(hooks.has_value());
    hooks->InjectEvent(u"mic-1", u"meters", u"meters", u"0.5,0.5,0.5,0,0,0");
    hooks->InjectEvent(u"mic-1", u"device", u"state", u"it's gone");
    hooks->InjectEvent(std::nullopt, u"device", u"state", u"skipped");  // a text is missing
    hooks->InjectEvent(u"other", u"x", u"y", u"z");                     // no object of the mix

    Send(msg::kAudioEngineEvent, 0, 0);
    EXPECT_EQ(hooks->QueuedEventCount(), 0u);
    EXPECT_EQ(Scripts(*page.browser),
              (std::vector<std::u16string>{
                  u"OnMetersUpdate3('microphone', 'microphone', 'mic-1', 'meters', "
                  u"'0.5,0.5,0.5,0,0,0');",
                  u"OnAudioEngineEvent('microphone', 'microphone', 'mic-1', 'device', 'state', "
                  u"'it\\'s gone');",
                  u"OnAudioEngineEvent('', '', 'other', 'x', 'y', 'z');",
              }));
}

// ---- 1034: an item added by a plug-in ----

TEST_F(SourceMessagesTest, AnAddedItemOnAViewIsOfferedToTheAutomationClientsOnItsOwnChannel) {
    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(proxy->Advise(static_cast<IDispatch*>(sink.Get()), &cookie), S_OK);
    dialog.m_automationProxy = proxy.Get();
    ComPtr<IUnknown> currentDuringCall;
    sink->onInvoke = [&](const RecordedCall&) { currentDuringCall = proxy->CurrentVideoItem(); };

    CVideoItem* shown = AddItem(*scene, u"plugin:config");
    ComPtr<CVideoPlaceConfig> hidden = NewScene(true);
    CVideoItem* notShown = AddItem(*hidden, u"plugin:other");
    Send(msg::kItemAdded, static_cast<WPARAM>(notShown->m_eventRegistration.Id()), 0);
    EXPECT_EQ(sink->CallCount(), 0u);

    Send(msg::kItemAdded, static_cast<WPARAM>(shown->m_eventRegistration.Id()), 0);
    const std::vector<RecordedCall> calls = sink->Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].arguments.size(), 2u);
    // Arguments come last first: the channel, then the source text.
    EXPECT_EQ(calls[0].arguments[1].text, u"plugin:config");
    const std::u16string channel = calls[0].arguments[0].text;
    EXPECT_EQ(channel.rfind(u"Haldor_0_", 0), 0u) << std::string(channel.begin(), channel.end());
    EXPECT_EQ(channel.size(), 9u + 36u);
    EXPECT_EQ(currentDuringCall.Get(), static_cast<IUnknown*>(shown));
    EXPECT_FALSE(proxy->CurrentVideoItem());

    // Each offer has a channel of its own.
    Send(msg::kItemAdded, static_cast<WPARAM>(shown->m_eventRegistration.Id()), 0);
    ASSERT_EQ(sink->CallCount(), 2u);
    EXPECT_NE(sink->Calls()[1].arguments[0].text, channel);
}

}  // namespace
