// Every private message the main dialog's window receives, one row per message and case, sent
// through the dialog's window procedure on its window thread: what the message carries, what it
// changes and which of the dialog's locks its handler takes (seen from another thread that holds
// them while the handler runs).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "app/main_dialog_messages.h"
#include "common/util/text_helpers.h"
#include "control/automation/haldor_interfaces.h"
#include "dialogs/props_dlg.h"
#include "engines/audio/audio_engine_testing.h"
#include "htmlui/ui_event.h"
#include "items/script_sink_test_support.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_testing.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "scenes/haldor_view.h"
#include "scenes/view_transition.h"
#include "sources/video_source.h"

namespace {

namespace msg = main_dialog_message;
using haldor::testing::EngineMessagesTest;
using haldor::testing::LockUse;
using haldor::testing::RecordedCall;
using haldor::testing::SizedRenderObject;
using haldor::testing::WatchLocks;

using haldor::testing::kRunning;
using haldor::testing::kStopped;

std::vector<std::u16string> Scripts(const RecordingBrowser& browser) {
    std::vector<std::u16string> scripts;
    for (const ScriptRun& run : browser.runs) {
        scripts.push_back(run.script);
    }
    return scripts;
}

// The dialog on a window of its own with view 0, which shows the first listed scene; a page that
// listens to the dialog's events once a row adds it, and a window that listens to the meters.
class PrivateMessagesTest : public EngineMessagesTest {
public:
    // The table's rows arrange and check through these.
    using EngineMessagesTest::page;
    using SceneUsersTest::AddItem;
    using SceneUsersTest::dialog;
    using SceneUsersTest::NewScene;

protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        window = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(dialog.SubclassWindow(window));
        auto view = std::make_unique<CHaldorView>();
        view->Bind(&dialog, 0);
        view->m_active = 1;
        view->m_currentSceneRef.number = 0;
        dialog.m_views.push_back(std::move(view));
        meterListener = haldor::ui::testing::CreateRecordingWindow();
        ASSERT_NE(meterListener, nullptr);
    }
    void TearDown() override {
        Reset();
        dialog.UnsubclassWindow();
        DestroyWindow(window);
        DestroyWindow(meterListener);
        dialog.m_views.clear();
        EngineMessagesTest::TearDown();
    }

public:
    // Puts back what any row changed, so that the next row starts as the first did.
    void Reset() {
        MSG left{};
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        haldor::ui::testing::Journal::Get().Clear();
        page.Clear();
        dialog.m_eventHandlers.RemoveSink(listeningPage.sink.Get());
        listeningPage.browser->runs.clear();
        dialog.m_appEventQueue.RegisterAutomationObject(nullptr);
        dialog.m_automationProxy = nullptr;
        proxy.Reset();
        sink.Reset();
        dialog.m_microphoneGraph.Reset();
        dialog.m_meterTable.clear();
        dialog.m_metersWindow = 0;
        dialog.m_audioObjects.clear();
        dialog.m_audioEngine.Reset();
        dialog.m_settings.m_experimental.audioengine = 0;
        dialog.m_outputs.clear();
        dialog.m_virtualCameraOutputs.clear();
        dialog.m_preloadedSources.clear();
        dialog.m_virtualCameraGraph.Reset();
        CHaldorView& view = *dialog.m_views[0];
        view.m_transition->m_mediaItem.Reset();
        view.m_transition->m_startTime = 0;
        view.m_transition->m_endPosted = 0;
        if (view.m_scenePanel && view.m_scenePanel->m_hWnd != nullptr) {
            DestroyWindow(view.m_scenePanel->Detach());
        }
        {
            // Taken out before they go: sources that unload look the scene list up.
            const auto scenes = std::move(dialog.presentation.placements);
        }
        dialog.m_sourceGraphsDirty = 0;
    }

    PreloadedSourceEntry& AddEntry(const WCHAR* sharingId, const WCHAR* kind) {
        PreloadedSourceEntry entry;
        entry.cookie = NewPreloadedEntryCookie();
        entry.sharingKind = kind;
        return dialog.m_preloadedSources.emplace(CString(sharingId), std::move(entry))
            .first->second;
    }
    OutputEntry& AddOutput(const WCHAR* name, bool virtualCamera = false) {
        OutputEntry& output =
            (virtualCamera ? dialog.m_virtualCameraOutputs : dialog.m_outputs)[CString(name)];
        output.channelName = name;
        return output;
    }
    static ComPtr<IRenderObject> RenderObject(SIZE nativeSize = {0, 0}) {
        ComPtr<SizedRenderObject> object(new SizedRenderObject());
        object->nativeSize = nativeSize;
        return ComPtr<IRenderObject>(object.Get());
    }
    static std::u16string AppOnEvent(const char16_t* name, const char16_t* first,
                                     const char16_t* second = u"") {
        return std::u16string(u"AppOnEvent('") + name + u"', '" + first + u"', '" + second + u"');";
    }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(window, message, wParam, lParam);
    }

    // The scene view 0 shows: the first listed one, made when there is none.
    CVideoPlaceConfig& ShownScene() {
        if (dialog.presentation.placements.empty()) {
            NewScene(true);
        }
        return *dialog.presentation.placements.front();
    }
    // A media source of an item of the shown scene, playing through a graph of its own.
    CVideoSource* PlayingSource() {
        CVideoItem* item = AddItem(ShownScene(), u"clip.mp4");
        item->source->graphObject = NewMediaGraph();
        item->source->playable = 1;
        return item->source.Get();
    }
    // The ids of the source's items as pages receive them.
    static std::u16string ItemIdsOf(const CVideoSource& source) {
        std::u16string ids;
        for (const CVideoItem* item : source.items) {
            WCHAR id[GUID_STRING_BUFFER] = {};
            StringFromGUID2(item->id, id, GUID_STRING_BUFFER);
            ids += (ids.empty() ? u"" : u",") + std::u16string(id);
        }
        return ids;
    }
    static LPARAM IdOf(const CVideoSource* source) {
        return static_cast<LPARAM>(source->m_eventRegistration.Id());
    }

    // The page listens to the dialog's events of `events`.
    void Listen(const WCHAR* events) {
        dialog.m_eventHandlers.AddHandler(listeningPage.sink.Get(), nullptr, events);
    }
    std::vector<std::u16string> ListenedScripts() const { return Scripts(*listeningPage.browser); }

    // The meter graph with two meters, whose levels go to the meter listener and the page.
    void FollowMeters() {
        dialog.m_microphoneGraph = NewMediaGraph();
        dialog.m_meterTable[MeterPart(microphone)] = 0;
        dialog.m_meterTable[MeterPart(speakers)] = 1;
        dialog.m_metersWindow = reinterpret_cast<INT_PTR>(meterListener);
        dialog.m_metersMessage = kMeterListenerMessage;
        Listen(u"meters-update,meters-update2");
    }
    // Stand-ins for the graph's meter parts: only their addresses count.
    static IBaseFilter* MeterPart(int& part) { return reinterpret_cast<IBaseFilter*>(&part); }
    void Meter(int& part, DWORD word) {
        Inject(dialog.m_microphoneGraph.Get(), EC_METER_LEVEL, static_cast<LONG_PTR>(word),
               reinterpret_cast<LONG_PTR>(MeterPart(part)));
    }
    // What the meter listener was posted, as (meter id, level word).
    std::vector<std::pair<WPARAM, DWORD>> Heard() {
        std::vector<std::pair<WPARAM, DWORD>> heard;
        MSG posted{};
        while (PeekMessageW(&posted, meterListener, kMeterListenerMessage, kMeterListenerMessage,
                            PM_REMOVE)) {
            heard.emplace_back(posted.wParam, static_cast<DWORD>(posted.lParam));
        }
        return heard;
    }

    static constexpr UINT kMeterListenerMessage = WM_APP + 7;
    int microphone = 0;
    int speakers = 0;
    int unknownMeter = 0;
    HWND window = nullptr;
    HWND meterListener = nullptr;
    OpenPage listeningPage;
    ComPtr<IUnknown> currentItemDuringCall;
};

// Which locks a row's handler must take: none of the dialog's, one, or one with the render lock
// inside it.
enum class Locks {
    kNone,
    kSources,
    kOutputs,
    kMeters,
    kRender,
    kSourcesThenRender,
    kOutputsThenRender
};

struct Delivery {
    Delivery(UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> check,
             std::function<void()> beforeInnerLock = {})
        : message(message),
          wParam(wParam),
          lParam(lParam),
          check(std::move(check)),
          beforeInnerLock(std::move(beforeInnerLock)) {}

    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::function<void()> check;  // what the message changed
    // With an inner lock: what must not have happened yet when the handler waits for it.
    std::function<void()> beforeInnerLock;
};

using F = PrivateMessagesTest;

struct MessageRow {
    const char* name;
    Locks locks;
    // Builds what the message names and says what to send and what to check afterwards.
    std::function<Delivery(F&)> arrange;
};

// Sends `delivery` through the dialog's window while another thread holds the locks the row
// names, and checks that the handler waits for them, and only for them.
void ExpectLocks(F& t, const Delivery& delivery, Locks locks) {
    CHaldorDlg& dialog = t.dialog;
    const auto send = [&] { t.Send(delivery.message, delivery.wParam, delivery.lParam); };
    const auto takes = [&](CCritSec& lock) {
        EXPECT_TRUE(WatchLocks({&lock}, nullptr, send).WaitedForAny());
    };
    switch (locks) {
        case Locks::kNone: {
            const LockUse use = WatchLocks({&dialog.m_sourcesLock, &dialog.m_outputsLock,
                                            &dialog.m_metersLock, &dialog.m_renderLock},
                                           nullptr, send);
            EXPECT_FALSE(use.WaitedForAny());
            break;
        }
        case Locks::kSources:
            takes(dialog.m_sourcesLock);
            break;
        case Locks::kOutputs:
            takes(dialog.m_outputsLock);
            break;
        case Locks::kMeters:
            takes(dialog.m_metersLock);
            break;
        case Locks::kRender:
            takes(dialog.m_renderLock);
            break;
        case Locks::kSourcesThenRender:
        case Locks::kOutputsThenRender: {
            CCritSec& outer =
                locks == Locks::kSourcesThenRender ? dialog.m_sourcesLock : dialog.m_outputsLock;
            const LockUse use =
                WatchLocks({&dialog.m_renderLock}, &outer, send, delivery.beforeInnerLock);
            EXPECT_TRUE(use.WaitedForAny());
            EXPECT_TRUE(use.heldOuter);
            break;
        }
    }
}

// 1048 for a source a view's stinger transition plays: the graph's end ends the transition,
// whose finish takes the render lock around its object changes.
MessageRow StingerRow(const char* name, LONG code, bool stingerEnds) {
    return {name, stingerEnds ? Locks::kRender : Locks::kNone, [code, stingerEnds](F& t) {
                CVideoSource* source = t.PlayingSource();
                CViewTransition& transition = *t.dialog.m_views[0]->m_transition;
                transition.m_kind = kTransitionStinger;
                transition.m_mediaItem = source->items.front();
                transition.m_startTime = 1234;
                transition.m_endPosted = 1;
                F::Inject(source->graphObject.Get(), code);
                const ComPtr<IJXMediaGraph> graph = source->graphObject;
                return Delivery{msg::kSourceGraphEvent, 0, F::IdOf(source),
                                [&transition, graph, stingerEnds] {
                                    EXPECT_EQ(transition.m_startTime == 0, stingerEnds);
                                    EXPECT_FALSE(F::HasEvents(graph.Get()));
                                }};
            }};
}

// 1049 "ready" for a capture: a screen or game capture takes the size its render object
// reports; other kinds, and a capture mode whose object does not know its size, keep theirs.
MessageRow ReadySizeRow(const char* name, SourceKind kind, INT captureMode, SIZE nativeSize) {
    return {name, Locks::kRender, [kind, captureMode, nativeSize](F& t) {
                CVideoItem* item = t.AddItem(t.ShownScene(), u"<screen/>", kind);
                CVideoSource& source = *item->source;
                source.captureMode = captureMode;
                source.nativeSize = SIZE{7, 5};
                EXPECT_EQ(t.dialog.m_renderEngine->CreateObject(
                              u"<object id=\"scr\" type=\"screen\"><data filename=\"&lt;screen "
                              u"left=&quot;0&quot; top=&quot;0&quot; width=&quot;320&quot; "
                              u"height=&quot;240&quot; /&gt;\"/></object>",
                              nullptr, source.renderObject.GetAddressOf()),
                          S_OK);
                return Delivery{msg::kSourceRenderState, static_cast<WPARAM>(F::IdOf(&source)), 3,
                                [&source, nativeSize] {
                                    EXPECT_EQ(source.nativeSize.cx, nativeSize.cx);
                                    EXPECT_EQ(source.nativeSize.cy, nativeSize.cy);
                                }};
            }};
}

// 1045 after the meter graph stopped: the pages hear of an aborted sound input.
MessageRow MeterStopRow(const char* name, LONG code, LONG_PTR param1, const char16_t* runError,
                        const char16_t* abort) {
    return {name, Locks::kNone, [code, param1, runError, abort](F& t) {
                t.FollowMeters();
                if (runError != nullptr) {
                    t.dialog.m_microphoneGraph->SetText(u"state\\runerror", runError);
                }
                F::Inject(t.dialog.m_microphoneGraph.Get(), code, param1);
                return Delivery{msg::kMeterEvent, 0, 0, [&t, abort] {
                                    EXPECT_EQ(t.page.Scripts(), std::vector<std::u16string>{abort});
                                    EXPECT_EQ(
                                        F::StateChanges(t.dialog.m_microphoneGraph.Get()).back(),
                                        kStopped);
                                }};
            }};
}

const MessageRow kRows[] = {
    // ---- 1033, 1035: shared device graphs; 1043, 1044, 1047, 1052: outputs ----
    {"1033: the capture device is lost: the entry stops and lets its objects go", Locks::kSources,
     [](F& t) {
         PreloadedSourceEntry& entry = t.AddEntry(u"obj-moniker-cam1", u"moniker");
         entry.graph = NewMediaGraph();
         entry.processingGraph = NewMediaGraph();
         entry.renderObject = F::RenderObject();
         entry.hwEncoderEvents = ComPtr<CKsEventRegistrationRef>(new CKsEventRegistrationRef);
         entry.readyState = 1;
         entry.readyStateValue = 9;
         const ComPtr<IJXMediaGraph> capture = entry.graph;
         F::Inject(capture.Get(), EC_DEVICE_LOST);
         return Delivery{
             msg::kSharedGraphEvent, 0, static_cast<LPARAM>(entry.cookie), [&t, capture] {
                 const PreloadedSourceEntry& after =
                     t.dialog.m_preloadedSources[u"obj-moniker-cam1"];
                 EXPECT_EQ(after.statusText, u"devicelost");
                 EXPECT_EQ(after.readyState, 0);
                 EXPECT_EQ(after.readyStateValue, 0);
                 EXPECT_FALSE(after.graph || after.processingGraph || after.renderObject ||
                              after.hwEncoderEvents);
                 EXPECT_EQ(F::StateChanges(capture.Get()), std::vector<std::string>{kStopped});
                 EXPECT_EQ(t.dialog.m_sourceGraphsDirty, 1);
             }};
     }},
    {"1033: the capture delay changed: the pages hear the device's text, the graphs restart",
     Locks::kSources,
     [](F& t) {
         ComPtr<CVideoPlaceConfig> scene = t.NewScene(true);
         t.AddItem(*scene, u"clip.mp4");
         t.AddItem(*scene, u"cam1", SOURCE_KIND_CAPTURE_DEVICE);
         PreloadedSourceEntry& entry = t.AddEntry(u"obj-moniker-cam1", u"moniker");
         entry.graph = NewMediaGraph();
         entry.processingGraph = NewMediaGraph();
         entry.readyState = 1;
         const ComPtr<IJXMediaGraph> capture = entry.graph;
         const ComPtr<IJXMediaGraph> processing = entry.processingGraph;
         F::Inject(capture.Get(), 0x8FD9, 110);
         return Delivery{msg::kSharedGraphEvent, 0, static_cast<LPARAM>(entry.cookie),
                         [&t, capture, processing] {
                             EXPECT_EQ(t.page.Scripts(),
                                       std::vector<std::u16string>{
                                           F::AppOnEvent(u"global:elgato_delay_changed", u"cam1")});
                             const std::vector<std::string> restart{kStopped, kRunning};
                             EXPECT_EQ(F::StateChanges(capture.Get()), restart);
                             EXPECT_EQ(F::StateChanges(processing.Get()), restart);
                             const PreloadedSourceEntry& after =
                                 t.dialog.m_preloadedSources[u"obj-moniker-cam1"];
                             EXPECT_EQ(after.graph, capture);
                             EXPECT_EQ(after.readyState, 1);
                         }};
     }},
    {"1035: an external source reports state 2: the entry takes it", Locks::kSources,
     [](F& t) {
         PreloadedSourceEntry& entry = t.AddEntry(u"obj-extsrc-feed.zhs", u"extsrc");
         entry.renderObject = F::RenderObject();
         entry.readyState = 1;
         return Delivery{msg::kSharedSourceState, static_cast<WPARAM>(entry.cookie), 2, [&t] {
                             EXPECT_EQ(
                                 t.dialog.m_preloadedSources[u"obj-extsrc-feed.zhs"].readyState, 2);
                         }};
     }},
    {"1035: an external source is ready: its size reaches the items that show it",
     Locks::kSourcesThenRender,
     [](F& t) {
         ComPtr<CVideoPlaceConfig> scene = t.NewScene(true);
         CVideoItem* shown = F::MarkUnplaced(t.AddItem(*scene, u"feed.zhs"));
         CVideoItem* other = F::MarkUnplaced(t.AddItem(*scene, u"clip.mp4"));
         PreloadedSourceEntry& entry = t.AddEntry(u"obj-extsrc-feed.zhs", u"extsrc");
         entry.renderObject = F::RenderObject({640, 360});
         return Delivery{msg::kSharedSourceState, static_cast<WPARAM>(entry.cookie), 3,
                         [&t, shown, other] {
                             const SIZE size =
                                 t.dialog.m_preloadedSources[u"obj-extsrc-feed.zhs"].nativeSize;
                             EXPECT_EQ(size.cx, 640);
                             EXPECT_EQ(size.cy, 360);
                             EXPECT_EQ(shown->source->nativeSize.cx, 640);
                             EXPECT_EQ(shown->source->nativeSize.cy, 360);
                             EXPECT_TRUE(F::WasUpdated(shown));
                             EXPECT_FALSE(F::WasUpdated(other));
                             EXPECT_EQ(other->source->nativeSize.cx, 0);
                         },
                         [shown] { EXPECT_EQ(shown->source->nativeSize.cx, 0); }};
     }},
    {"1043: a hardware encoder fails: the pages hear the output and its shared encoder",
     Locks::kOutputs,
     [](F& t) {
         OutputEntry& output = t.AddOutput(u"rec1");
         output.ownerSequence = 7;
         output.hwEncoderObject = F::RenderObject();
         output.ctxshareid = u"ctx9";
         return Delivery{msg::kEncoderEvent, 0, 7, [&t] {
                             EXPECT_EQ(
                                 t.page.Scripts(),
                                 std::vector<std::u16string>{F::AppOnEvent(
                                     u"streaming:hardware_video_codec_error", u"rec1", u"ctx9")});
                         }};
     }},
    {"1043: a software encoder aborts twice: one event each; an output without an encoder "
     "is passed over",
     Locks::kOutputs,
     [](F& t) {
         t.AddOutput(u"aaa").ownerSequence = 8;  // not built yet
         OutputEntry& output = t.AddOutput(u"vcam1", true);
         output.ownerSequence = 8;
         output.encoderGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> encoder = output.encoderGraph;
         F::Inject(encoder.Get(), EC_ERRORABORT, E_FAIL);
         F::Inject(encoder.Get(), EC_COMPLETE);
         F::Inject(encoder.Get(), EC_ERRORABORT, E_FAIL);
         return Delivery{
             msg::kEncoderEvent, 0, 8, [&t, encoder] {
                 const std::u16string error =
                     F::AppOnEvent(u"streaming:sysmem_video_codec_error", u"vcam1");
                 EXPECT_EQ(t.page.Scripts(), (std::vector<std::u16string>{error, error}));
                 EXPECT_FALSE(F::HasEvents(encoder.Get()));
             }};
     }},
    {"1044: the virtual camera's writer reports clients: the connection value follows",
     Locks::kNone,
     [](F& t) {
         t.dialog.m_virtualCameraGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> stranger = NewMediaGraph();
         ComPtr<IBaseFilter> writer;
         EXPECT_EQ(
             CoCreateInstance(CLSID_JXStreamSchedule, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                              reinterpret_cast<void**>(writer.GetAddressOf())),
             S_OK);
         t.dialog.m_virtualCameraGraph->AttachObject(u"FileWriter", 0, writer.Get());
         IJXMediaGraph* graph = t.dialog.m_virtualCameraGraph.Get();
         F::Inject(graph, 0x8001, 5, reinterpret_cast<LONG_PTR>(stranger.Get()));
         F::Inject(graph, 0x8001, 2, reinterpret_cast<LONG_PTR>(writer.Get()));
         return Delivery{msg::kVirtualCameraGraphEvent, 0, 0, [&t, graph, stranger] {
                             EXPECT_EQ(t.dialog.m_virtualCameraConnected, 2);
                             EXPECT_EQ(t.page.Scripts(), std::vector<std::u16string>{F::AppOnEvent(
                                                             u"propupdate", u"vcamconn", u"2")});
                             EXPECT_FALSE(F::HasEvents(graph));
                         }};
     }},
    {"1047: the writer reports codecs and a frame-rate reset: events in their fixed order",
     Locks::kOutputs,
     [](F& t) {
         OutputEntry& output = t.AddOutput(u"rec1");
         output.writer.sequenceNumber = 11;
         output.writer.writerGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> writer = output.writer.writerGraph;
         F::Inject(writer.Get(), 0x8003);
         F::Inject(writer.Get(), 6, static_cast<LONG_PTR>(static_cast<HRESULT>(0x8004025C)));
         F::Inject(writer.Get(), 6, static_cast<LONG_PTR>(static_cast<HRESULT>(0x8004025D)));
         return Delivery{msg::kOutputGraphEvent, 0, 11, [&t, writer] {
                             EXPECT_EQ(
                                 t.page.Scripts(),
                                 (std::vector<std::u16string>{
                                     F::AppOnEvent(u"streaming:unsupported_video_codec", u"rec1"),
                                     F::AppOnEvent(u"streaming:unsupported_audio_codec", u"rec1"),
                                     F::AppOnEvent(u"streaming:framerate_mode_reset", u"rec1")}));
                             EXPECT_TRUE(F::StateChanges(writer.Get()).empty());
                         }};
     }},
    {"1052: the replay buffer's picture is ready: its viewers update", Locks::kOutputsThenRender,
     [](F& t) {
         ComPtr<CVideoPlaceConfig> scene = t.NewScene(true);
         CVideoItem* first =
             F::MarkUnplaced(t.AddItem(*scene, u"replay1", SOURCE_KIND_OUTPUT_VIEWER));
         CVideoItem* second =
             F::MarkUnplaced(t.AddItem(*scene, u"replay1", SOURCE_KIND_OUTPUT_VIEWER));
         CVideoItem* other = F::MarkUnplaced(t.AddItem(*scene, u"rec2", SOURCE_KIND_OUTPUT_VIEWER));
         OutputEntry& output = t.AddOutput(u"replay1");
         output.writer.sequenceNumber = 12;
         output.writer.targetType = u"replay";
         output.writer.renderVideoObject = F::RenderObject();
         output.writer.writerGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> writer = output.writer.writerGraph;
         return Delivery{msg::kReplayVideoEvent, 12, 3,
                         [writer, first, second, other] {
                             EXPECT_EQ(F::Calls(writer.Get(), "SetInt"),
                                       std::vector<std::string>{"target\\video\\update=1"});
                             EXPECT_TRUE(F::WasUpdated(first));
                             EXPECT_TRUE(F::WasUpdated(second));
                             EXPECT_FALSE(F::WasUpdated(other));
                         },
                         [writer] { EXPECT_TRUE(F::Calls(writer.Get(), "SetInt").empty()); }};
     }},

    // ---- 1034: an item a plug-in added ----
    {"1034: an item on no view's scene is not offered", Locks::kNone,
     [](F& t) {
         t.AdviseAutomation();
         t.ShownScene();
         ComPtr<CVideoPlaceConfig> hidden = t.NewScene(true);
         CVideoItem* notShown = t.AddItem(*hidden, u"plugin:other");
         return Delivery{msg::kItemAdded, static_cast<WPARAM>(notShown->m_eventRegistration.Id()),
                         0, [&t] { EXPECT_EQ(t.sink->CallCount(), 0u); }};
     }},
    {"1034: an item on a shown scene is offered to the automation clients on its own channel",
     Locks::kNone,
     [](F& t) {
         t.AdviseAutomation();
         t.sink->onInvoke = [&t](const RecordedCall&) {
             t.currentItemDuringCall = t.proxy->CurrentVideoItem();
         };
         CVideoItem* shown = t.AddItem(t.ShownScene(), u"plugin:config");
         const WPARAM id = static_cast<WPARAM>(shown->m_eventRegistration.Id());
         return Delivery{msg::kItemAdded, id, 0, [&t, shown, id] {
                             const std::vector<RecordedCall> calls = t.sink->Calls();
                             ASSERT_EQ(calls.size(), 1u);
                             ASSERT_EQ(calls[0].arguments.size(), 2u);
                             // Arguments come last first: the channel, then the source text.
                             EXPECT_EQ(calls[0].arguments[1].text, u"plugin:config");
                             const std::u16string channel = calls[0].arguments[0].text;
                             EXPECT_EQ(channel.rfind(u"Haldor_0_", 0), 0u)
                                 << std::string(channel.begin(), channel.end());
                             EXPECT_EQ(channel.size(), 9u + 36u);
                             // The current item was a scene item object over `shown`.
                             ComPtr<IHaldorVideoItem> wrapped;
                             ASSERT_TRUE(t.currentItemDuringCall);
                             ASSERT_EQ(t.currentItemDuringCall->QueryInterface(
                                           uuidof<IHaldorVideoItem>(),
                                           reinterpret_cast<void**>(wrapped.GetAddressOf())),
                                       S_OK);
                             BSTR idName = SysAllocString(u"prop:id");
                             BSTR idText = nullptr;
                             EXPECT_EQ(wrapped->get_Property(idName, &idText), S_OK);
                             CString shownId;
                             GuidToString(shownId, shown->id);
                             EXPECT_EQ(CString(idText), shownId);
                             SysFreeString(idName);
                             SysFreeString(idText);
                             EXPECT_FALSE(t.proxy->CurrentVideoItem());

                             // Each offer has a channel of its own.
                             t.Send(msg::kItemAdded, id, 0);
                             ASSERT_EQ(t.sink->CallCount(), 2u);
                             EXPECT_NE(t.sink->Calls()[1].arguments[0].text, channel);
                             t.currentItemDuringCall.Reset();
                         }};
     }},

    // ---- 1041: units of work other threads queued ----
    {"1041: every queued UI event runs, with the result its work answered", Locks::kNone,
     [](F& t) {
         ComPtr<CUIEvent> first(new CUIEvent());
         ComPtr<CUIEvent> second(new CUIEvent());
         EXPECT_EQ(t.dialog.m_uiEvents.PostUIEvent(first.Get()), S_OK);
         EXPECT_EQ(t.dialog.m_uiEvents.PostUIEvent(second.Get()), S_OK);
         return Delivery{msg::kUiEvent, 0, 0, [&t, first, second] {
                             for (const ComPtr<CUIEvent>& event : {first, second}) {
                                 EXPECT_EQ(WaitForSingleObject(event->CompletionEvent, 0),
                                           WAIT_OBJECT_0);
                                 EXPECT_EQ(event->Result, E_NOTIMPL);
                             }
                             EXPECT_EQ(t.dialog.m_uiEvents.PopUIEvent(), nullptr);
                         }};
     }},

    // ---- 1042: the notification queue wakes ----
    {"1042: the notification queue's wake-up delivers the queued events", Locks::kNone,
     [](F& t) {
         t.AdviseAutomation();
         t.dialog.m_appEventQueue.RegisterAutomationObject(t.proxy.Get());
         t.dialog.m_appEventQueue.PostAppOnEvent(u"first", u"a", u"b");
         t.dialog.m_appEventQueue.PostAppOnEvent(u"second", u"c", u"d");
         // Nothing reaches the clients before the window thread takes the message.
         EXPECT_EQ(t.sink->CallCount(), 0u);
         return Delivery{msg::kNotifyQueue, 0, 0, [&t] { EXPECT_EQ(t.sink->CallCount(), 2u); }};
     }},

    // ---- 1045: the meter graph ----
    {"1045: level words reach the listener and the pages by their marks", Locks::kMeters,
     [](F& t) {
         t.FollowMeters();
         t.Meter(t.microphone, 0x12345678);
         t.Meter(t.speakers, 0x80000100);      // bit 31 with a level: the listener's only
         t.Meter(t.unknownMeter, 0x01010101);  // no meter of the dialog: ignored entirely
         t.Meter(t.microphone, 0xFFFF0100);    // bit 31 with no second value: kept, replacing
         return Delivery{
             msg::kMeterEvent, 0, 0, [&t] {
                 EXPECT_EQ(t.Heard(), (std::vector<std::pair<WPARAM, DWORD>>{
                                          {0, 0x12345678}, {1, 0x80000100}, {0, 0xFFFF0100}}));
                 EXPECT_EQ(t.ListenedScripts(), (std::vector<std::u16string>{
                                                    u"OnMetersUpdate(0, 65281, 2);",
                                                    u"OnMetersUpdate2(0, '0.007813,-1.000000', 2);",
                                                }));
                 EXPECT_TRUE(t.page.Scripts().empty());
                 EXPECT_TRUE(F::StateChanges(t.dialog.m_microphoneGraph.Get()).empty());
             }};
     }},
    MeterStopRow("1045: the meter graph completes", EC_COMPLETE, 0, nullptr,
                 u"AppOnSoundInputAbort(0, '');"),
    MeterStopRow("1045: the meter graph is stopped by the user", EC_USERABORT, 0, nullptr,
                 u"AppOnSoundInputAbort(0, '');"),
    MeterStopRow("1045: the meter graph fails", EC_ERRORABORT, static_cast<LONG_PTR>(0x80070005),
                 nullptr, u"AppOnSoundInputAbort(2147942405, '');"),
    MeterStopRow("1045: the meter graph fails with a text", EC_ERROR_TEXT,
                 static_cast<LONG_PTR>(0x80004005), u"it's gone",
                 u"AppOnSoundInputAbort(2147500037, 'it\\'s gone');"),
    // The meter set-up reports a graph it could not build through the message itself.
    {"1045: a failure the message carries is reported without reading the graph", Locks::kNone,
     [](F& t) {
         t.FollowMeters();
         t.Meter(t.microphone, 0x12345678);
         return Delivery{
             msg::kMeterEvent, 0, static_cast<LPARAM>(0x80004005), [&t] {
                 EXPECT_EQ(t.page.Scripts(),
                           std::vector<std::u16string>{u"AppOnSoundInputAbort(2147500037, '');"});
                 EXPECT_TRUE(t.Heard().empty());
                 EXPECT_TRUE(F::HasEvents(t.dialog.m_microphoneGraph.Get()));
             }};
     }},

    // ---- 1048: source graph events ----
    StingerRow("1048: the stinger's graph completes: its transition ends", EC_COMPLETE, true),
    StingerRow("1048: the stinger is stopped by the user: its transition ends", EC_USERABORT, true),
    StingerRow("1048: the stinger fails: its transition ends", EC_ERRORABORT, true),
    StingerRow("1048: the stinger's device is lost: the transition goes on", EC_DEVICE_LOST, false),
    StingerRow("1048: the stinger restarts in place: the transition goes on", 0x8005, false),
    // A graph event that arrives after its source lost its last item finds the source unused.
    {"1048: a source no scene uses keeps its events unread", Locks::kNone,
     [](F& t) {
         const ComPtr<CVideoSource> held(t.PlayingSource());
         t.ShownScene().items.clear();
         F::Inject(held->graphObject.Get(), 0x8005);
         return Delivery{msg::kSourceGraphEvent, 0, F::IdOf(held.Get()), [held] {
                             EXPECT_TRUE(F::StateChanges(held->graphObject.Get()).empty());
                             EXPECT_TRUE(F::HasEvents(held->graphObject.Get()));
                         }};
     }},

    // ---- 1049: render object states ----
    {"1049: screen capture through the device context stops", Locks::kNone,
     [](F& t) {
         CVideoSource* source = t.PlayingSource();
         return Delivery{msg::kSourceRenderState, static_cast<WPARAM>(F::IdOf(source)), 257,
                         [&t, source] {
                             EXPECT_EQ(source->screenCaptureDcDisabled, 1);
                             ASSERT_FALSE(F::ItemIdsOf(*source).empty());
                             EXPECT_EQ(t.page.Scripts(), std::vector<std::u16string>{F::AppOnEvent(
                                                             u"videoitem:scrcapdcdisabled",
                                                             F::ItemIdsOf(*source).c_str(), u"1")});
                         }};
     }},
    {"1049: screen capture through the device context comes back", Locks::kNone,
     [](F& t) {
         CVideoSource* source = t.PlayingSource();
         source->screenCaptureDcDisabled = 1;
         return Delivery{msg::kSourceRenderState, static_cast<WPARAM>(F::IdOf(source)), 256,
                         [&t, source] {
                             EXPECT_EQ(source->screenCaptureDcDisabled, 0);
                             EXPECT_EQ(t.page.Scripts(), std::vector<std::u16string>{F::AppOnEvent(
                                                             u"videoitem:scrcapdcdisabled",
                                                             F::ItemIdsOf(*source).c_str(), u"0")});
                         }};
     }},
    {"1049: a ready render object with nobody listening is announced to no page", Locks::kRender,
     [](F& t) {
         CVideoSource* source = t.PlayingSource();
         return Delivery{msg::kSourceRenderState, static_cast<WPARAM>(F::IdOf(source)), 3,
                         [&t] { EXPECT_TRUE(t.ListenedScripts().empty()); }};
     }},
    {"1049: a ready render object is announced to the pages that listen", Locks::kRender,
     [](F& t) {
         CVideoSource* source = t.PlayingSource();
         t.Listen(u"");
         return Delivery{msg::kSourceRenderState, static_cast<WPARAM>(F::IdOf(source)), 3,
                         [&t, source] {
                             EXPECT_EQ(t.ListenedScripts(),
                                       std::vector<std::u16string>{u"AppOnSourceSizeChanged('" +
                                                                   F::ItemIdsOf(*source) + u"');"});
                         }};
     }},
    ReadySizeRow("1049: a ready screen region takes its object's size", SOURCE_KIND_SCREEN, 1,
                 {320, 240}),
    ReadySizeRow("1049: a ready screen in mode 8 takes its object's size", SOURCE_KIND_SCREEN, 8,
                 {320, 240}),
    ReadySizeRow("1049: a ready screen in mode 3 keeps its size", SOURCE_KIND_SCREEN, 3, {7, 5}),
    ReadySizeRow("1049: a ready screen without a mode keeps its size", SOURCE_KIND_SCREEN, -1,
                 {7, 5}),
    ReadySizeRow("1049: a ready picture keeps its size", SOURCE_KIND_PICTURE, 1, {7, 5}),

    // ---- 1051: a view's transition is over ----
    {"1051: the transition that posted the end finishes", Locks::kRender,
     [](F& t) {
         CViewTransition& transition = *t.dialog.m_views[0]->m_transition;
         transition.m_startTime = 1234;
         transition.m_endPosted = 1;
         return Delivery{msg::kViewTransitionEnd, 0, 0, [&transition] {
                             EXPECT_EQ(transition.m_startTime, 0);
                             EXPECT_EQ(transition.m_endPosted, 0);
                         }};
     }},
    // The transition was finished (or started again) since the end was posted.
    {"1051: a stale end finishes nothing", Locks::kRender,
     [](F& t) {
         CViewTransition& transition = *t.dialog.m_views[0]->m_transition;
         transition.m_startTime = 1234;
         transition.m_endPosted = 0;
         return Delivery{msg::kViewTransitionEnd, 0, 0,
                         [&transition] { EXPECT_EQ(transition.m_startTime, 1234); }};
     }},
    {"1051: an end for a view that is not there is dropped", Locks::kNone,
     [](F& t) {
         CViewTransition& transition = *t.dialog.m_views[0]->m_transition;
         transition.m_startTime = 1234;
         transition.m_endPosted = 1;
         return Delivery{msg::kViewTransitionEnd, 1, 0,
                         [&transition] { EXPECT_EQ(transition.m_startTime, 1234); }};
     }},

    // ---- 1053: the audio engine ----
    {"1053: audio engine events reach the pages with the object they name", Locks::kNone,
     [](F& t) {
         EXPECT_EQ(RegisterAudioEngineClasses(), S_OK);
         EXPECT_EQ(CoCreateInstance(
                       CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL, uuidof<IZorvicAudioEngine>(),
                       reinterpret_cast<void**>(t.dialog.m_audioEngine.GetAddressOf())),
                   S_OK);
         ComPtr<IZorvicAudioObject> microphone;
         EXPECT_EQ(t.dialog.m_audioEngine->CreateObject(
                       u"<object id=\"mic-1\" source=\"default\" tag=\"microphone\"/>", nullptr,
                       microphone.GetAddressOf()),
                   S_OK);
         t.dialog.m_audioObjects[u"microphone"] = microphone;
         t.dialog.m_settings.m_experimental.audioengine = 1;
         t.Listen(u"meters-update3,audio-engine");
         auto hooks = audio_engine_testing::AudioEngineHooks::Of(t.dialog.m_audioEngine.Get());
         EXPECT_TRUE(hooks.has_value());
         hooks->InjectEvent(u"mic-1", u"meters", u"meters", u"0.5,0.5,0.5,0,0,0");
         hooks->InjectEvent(u"mic-1", u"device", u"state", u"it's gone");
         hooks->InjectEvent(std::nullopt, u"device", u"state", u"skipped");  // a text is missing
         hooks->InjectEvent(u"other", u"x", u"y", u"z");                     // no object of the mix
         return Delivery{
             msg::kAudioEngineEvent, 0, 0, [&t, hooks]() mutable {
                 EXPECT_EQ(hooks->QueuedEventCount(), 0u);
                 EXPECT_EQ(t.ListenedScripts(),
                           (std::vector<std::u16string>{
                               u"OnMetersUpdate3('microphone', 'microphone', 'mic-1', 'meters', "
                               u"'0.5,0.5,0.5,0,0,0');",
                               u"OnAudioEngineEvent('microphone', 'microphone', 'mic-1', "
                               u"'device', 'state', 'it\\'s gone');",
                               u"OnAudioEngineEvent('', '', 'other', 'x', 'y', 'z');",
                           }));
             }};
     }},

    // ---- WM_DPICHANGED ----
    {"WM_DPICHANGED: the scene panels of the active views hear the new scale", Locks::kNone,
     [](F& t) {
         CPropsDlg& panel = *t.dialog.m_views[0]->m_scenePanel;
         const HWND panelWindow = haldor::ui::testing::CreateRecordingWindow();
         panel.Attach(panelWindow);
         return Delivery{WM_DPICHANGED, 0x00600060, 0x1234, [panelWindow] {
                             using haldor::ui::testing::Journal;
                             EXPECT_EQ(Journal::Get().Of(WM_DPICHANGED),
                                       (std::vector<haldor::ui::testing::Received>{
                                           {panelWindow, WM_DPICHANGED, 0x00600060}}));
                         }};
     }},
};

TEST_F(PrivateMessagesTest, EachMessageChangesWhatItNamesUnderItsLocks) {
    for (const MessageRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const Delivery delivery = row.arrange(*this);
        ExpectLocks(*this, delivery, row.locks);
        delivery.check();
        Reset();
    }
}

}  // namespace
