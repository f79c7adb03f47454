// The source messages as the engines post them, through the dialog's window queue: how waiting
// graph notices join one pass, that a flood of them starves neither the UI events nor a timer,
// how render states keep the tick of their change over several notices, and that notices naming
// released objects touch nothing; and the window procedure's rule that only two system messages
// stop before the base procedure. What each message changes and which locks it takes: the table
// in private_messages_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/main_dialog_test_support.h"
#include "control/events/shell_page_test_support.h"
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
#include "sources/video_source.h"

namespace {

namespace msg = main_dialog_message;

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
        view->Bind(&dialog, 0);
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

// A file that plays to its end and loops goes back to its start and plays on, as its group.
TEST_F(SourceMessagesTest, AFileThatEndsAndLoopsPlaysAgainFromItsStart) {
    CVideoSource* source = PlayingSource();
    source->OpWhenFinished = 2;  // loop
    ASSERT_EQ(source->syncGroup->Add(source), S_OK);
    IJXMediaGraph* graph = source->graphObject.Get();
    Inject(graph, EC_COMPLETE);
    ASSERT_TRUE(PostMessageW(window, msg::kSourceGraphEvent, 0, IdOf(source)));
    haldor::ui::testing::PumpUntilIdle();

    const std::vector<std::string> seeks = Calls(graph, "SetInt64");
    ASSERT_FALSE(seeks.empty());
    for (const std::string& seek : seeks) {
        EXPECT_EQ(seek, "stats\\graphtime=0");
    }
    const std::vector<std::string> states = Calls(graph, "SetText");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "state\\state=running");
    EXPECT_FALSE(HasWaitingEvent(graph));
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

}  // namespace
