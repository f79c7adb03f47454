// The messages of shared device graphs (1033, 1035) and outputs (1043, 1044, 1047, 1052), one
// row per message and case: what the message carries, what it changes and which of the dialog's
// locks it takes (seen from another thread while the handler runs).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "app/main_dialog_messages.h"
#include "platform/com/com_testing.h"
#include "sources/video_source.h"

namespace {

namespace msg = main_dialog_message;
using haldor::testing::EngineMessagesTest;
using haldor::testing::LockUse;
using haldor::testing::SizedRenderObject;
using haldor::testing::WatchLock;

const std::string kStopped = "state\\state=stopped";
const std::string kRunning = "state\\state=running";

class DeviceOutputMessagesTest : public EngineMessagesTest {
public:
    // The table's rows arrange and check through these.
    using EngineMessagesTest::page;
    using SceneUsersTest::AddItem;
    using SceneUsersTest::dialog;
    using SceneUsersTest::NewScene;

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
        return dialog.WindowProc(message, wParam, lParam);
    }
};

// Which locks a row's handler must take: none, one, or one with the render lock inside it.
enum class Locks { kNone, kSources, kSourcesThenRender, kOutputs, kOutputsThenRender };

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

struct MessageRow {
    const char* name;
    Locks locks;
    // Builds what the message names and says what to send and what to check afterwards.
    std::function<Delivery(DeviceOutputMessagesTest&)> arrange;
};

// Runs the handler of `delivery` on a thread of its own and checks the locks it takes.
void ExpectLocks(CHaldorDlg& dialog, const Delivery& delivery, Locks locks) {
    const auto send = [&] {
        dialog.WindowProc(delivery.message, delivery.wParam, delivery.lParam);
    };
    switch (locks) {
        case Locks::kNone: {
            const LockUse use = WatchLock(dialog.m_outputsLock, nullptr, send);
            EXPECT_FALSE(use.waitedFor);
            break;
        }
        case Locks::kSources:
            EXPECT_TRUE(WatchLock(dialog.m_sourcesLock, nullptr, send).waitedFor);
            break;
        case Locks::kOutputs:
            EXPECT_TRUE(WatchLock(dialog.m_outputsLock, nullptr, send).waitedFor);
            break;
        case Locks::kSourcesThenRender:
        case Locks::kOutputsThenRender: {
            CCritSec& outer =
                locks == Locks::kSourcesThenRender ? dialog.m_sourcesLock : dialog.m_outputsLock;
            const LockUse use =
                WatchLock(dialog.m_renderLock, &outer, send, delivery.beforeInnerLock);
            EXPECT_TRUE(use.waitedFor);
            EXPECT_TRUE(use.heldOuter);
            break;
        }
    }
}

using F = DeviceOutputMessagesTest;

const MessageRow kRows[] = {
    {"1033: the capture device is lost: the entry stops and lets its objects go", Locks::kSources,
     [](F& t) {
         PreloadedSourceEntry& entry = t.AddEntry(u"obj-moniker-cam1", u"moniker");
         entry.graph = NewMediaGraph();
         entry.processingGraph = NewMediaGraph();
         entry.renderObject = F::RenderObject();
         entry.hwEncoderEvents = ComPtr<IUnknown>(NewMediaGraph().Get());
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
         output.encoderEventId = 7;
         output.hwEncoderEvents = ComPtr<IUnknown>(NewMediaGraph().Get());
         output.encoderShareId = u"ctx9";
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
         t.AddOutput(u"aaa").encoderEventId = 8;  // not built yet
         OutputEntry& output = t.AddOutput(u"vcam1", true);
         output.encoderEventId = 8;
         output.softwareEncoderGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> encoder = output.softwareEncoderGraph;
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
         output.graphEventId = 11;
         output.writerGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> writer = output.writerGraph;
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
         output.graphEventId = 12;
         output.fileType = u"replay";
         output.videoObject = ComPtr<IUnknown>(NewMediaGraph().Get());
         output.writerGraph = NewMediaGraph();
         const ComPtr<IJXMediaGraph> writer = output.writerGraph;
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
};

TEST_F(DeviceOutputMessagesTest, EachMessageChangesWhatItNamesUnderItsLocks) {
    for (const MessageRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const Delivery delivery = row.arrange(*this);
        ExpectLocks(dialog, delivery, row.locks);
        delivery.check();
        page.Clear();
        dialog.m_outputs.clear();
        dialog.m_virtualCameraOutputs.clear();
        dialog.m_preloadedSources.clear();
        dialog.m_virtualCameraGraph.Reset();
        {
            // Taken out before they go: sources that unload look the scene list up.
            const auto scenes = std::move(dialog.presentation.placements);
        }
        dialog.m_sourceGraphsDirty = 0;
    }
}

}  // namespace
