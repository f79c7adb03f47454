// The cases of the device and output messages beyond their main path: ids that name nothing any
// more, how a writer restart tells the automation clients, how the capture graph's events end,
// stop or restart a shared device, and the states a shared source's render object reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "app/main_dialog_messages.h"
#include "engines/mediagraph/flag_word_test_support.h"
#include "platform/com/error_info.h"
#include "platform/com/snapshot_enumerator.h"
#include "platform/text/convert.h"
#include "sources/lock_probing_callback_test_support.h"
#include "sources/video_source.h"

namespace {

namespace msg = main_dialog_message;
using haldor::testing::EngineMessagesTest;
using haldor::testing::NumberArgument;
using haldor::testing::RecordedArgument;
using haldor::testing::RecordedCall;
using haldor::testing::SizedRenderObject;
using haldor::testing::TextArgument;

using haldor::testing::kRunning;
using haldor::testing::kStopped;

LONG_PTR Result(ULONG value) {
    return static_cast<LONG_PTR>(static_cast<HRESULT>(value));
}

// An output pin with a flag word, as the virtual camera's video source has.
class FlaggedOutputPin final : public haldor::testing::FlagWordObject<IPin, IJXFilterProp> {
public:
    FlaggedOutputPin() : FlagWordObject(0x1) {}

    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return VFW_E_NOT_CONNECTED; }
    HRESULT QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
    HRESULT QueryDirection(PIN_DIRECTION* direction) override {
        *direction = PINDIR_OUTPUT;
        return S_OK;
    }
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
};

// A filter whose only pin is `pin`.
class OnePinFilter final : public ComObject<IBaseFilter> {
public:
    explicit OnePinFilter(IPin* pin) : m_pin(pin) {}

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Pause() override { return S_OK; }
    HRESULT Run(REFERENCE_TIME) override { return S_OK; }
    HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
    HRESULT SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
    HRESULT GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
    HRESULT EnumPins(IEnumPins** pins) override {
        return haldor::com::ReferenceEnumerator<IEnumPins, IPin>::Create({m_pin}, pins);
    }
    HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
    HRESULT QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }

private:
    ComPtr<IPin> m_pin;
};

class DeviceOutputMessageCasesTest : public EngineMessagesTest {
protected:
    PreloadedSourceEntry& AddEntry(const WCHAR* sharingId, const WCHAR* kind) {
        PreloadedSourceEntry entry;
        entry.cookie = NewPreloadedEntryCookie();
        entry.sharingKind = kind;
        return dialog.m_preloadedSources.emplace(CString(sharingId), std::move(entry))
            .first->second;
    }
    PreloadedSourceEntry& Entry(const WCHAR* sharingId) {
        return dialog.m_preloadedSources.at(CString(sharingId));
    }
    OutputEntry& AddOutput(const WCHAR* name) {
        OutputEntry& output = dialog.m_outputs[CString(name)];
        output.channelName = name;
        return output;
    }
    static ComPtr<IRenderObject> RenderObject(SIZE nativeSize = {0, 0}, HRESULT failure = S_OK) {
        ComPtr<SizedRenderObject> object(new SizedRenderObject());
        object->nativeSize = nativeSize;
        object->sizeFailure = failure;
        return ComPtr<IRenderObject>(object.Get());
    }
    // A "moniker" entry for device "cam1" with a capture graph, and the graph.
    ComPtr<IJXMediaGraph> AddCaptureEntry(UINT_PTR& cookie) {
        PreloadedSourceEntry& entry = AddEntry(u"obj-moniker-cam1", u"moniker");
        entry.graph = NewMediaGraph();
        entry.renderObject = RenderObject();
        entry.readyState = 1;
        entry.detailText = u"detail";
        cookie = entry.cookie;
        return entry.graph;
    }
    void Send(UINT message, WPARAM wParam, LPARAM lParam) {
        dialog.WindowProc(message, wParam, lParam);
    }
};

// Every preloaded entry gets a cookie of its own for its engine objects to post with; 0 names
// none.
TEST_F(DeviceOutputMessageCasesTest, PreloadedEntriesAreFoundByTheirOwnCookies) {
    std::vector<UINT_PTR> cookies;
    for (const char16_t* device : {u"cam-a", u"cam-b"}) {
        CVideoSourcePlace settings;
        settings.type = SOURCE_KIND_CAPTURE_DEVICE;
        settings.item = device;
        INT reload = 0;
        ASSERT_EQ(dialog.PreloadSource(dialog.m_preloadedSources, settings, reload), S_OK);
        cookies.push_back(Entry((u"obj-moniker-" + std::u16string(device)).c_str()).cookie);
    }
    EXPECT_NE(cookies[0], 0u);
    EXPECT_NE(cookies[0], cookies[1]);
    EXPECT_EQ(FindPreloadedEntryByCookie(dialog.m_preloadedSources, cookies[1])->first,
              u"obj-moniker-cam-b");
    EXPECT_EQ(FindPreloadedEntryByCookie(dialog.m_preloadedSources, 0),
              dialog.m_preloadedSources.end());
}

// A message whose id names an entry or output that went before it was handled, or that is not
// the one the message is for, finds nothing: the engine objects the test still holds keep their
// events, and nothing is reported. Run under
// AddressSanitizer, a handler that kept a pointer to the gone entry would be caught.
TEST_F(DeviceOutputMessageCasesTest, MessagesForGoneEntriesAndOutputsDoNothing) {
    struct Row {
        const char* name;
        // Makes the subject, lets it go, and answers the message and the graph that would hear.
        std::function<std::tuple<UINT, WPARAM, LPARAM, ComPtr<IJXMediaGraph>>()> arrange;
    };
    const Row rows[] = {
        {"1033, the entry removed",
         [&] {
             UINT_PTR cookie = 0;
             ComPtr<IJXMediaGraph> capture = AddCaptureEntry(cookie);
             Inject(capture.Get(), EC_DEVICE_LOST);
             dialog.m_preloadedSources.clear();
             return std::tuple{msg::kSharedGraphEvent, WPARAM{0}, static_cast<LPARAM>(cookie),
                               capture};
         }},
        {"1033, cookie 0",
         [&] {
             UINT_PTR cookie = 0;
             ComPtr<IJXMediaGraph> capture = AddCaptureEntry(cookie);
             Entry(u"obj-moniker-cam1").cookie = 0;
             Inject(capture.Get(), EC_DEVICE_LOST);
             return std::tuple{msg::kSharedGraphEvent, WPARAM{0}, LPARAM{0}, capture};
         }},
        {"1035, the entry removed",
         [&] {
             PreloadedSourceEntry& entry = AddEntry(u"obj-moniker-cam2", u"moniker");
             entry.renderObject = RenderObject();
             entry.graph = NewMediaGraph();
             const auto cookie = static_cast<WPARAM>(entry.cookie);
             ComPtr<IJXMediaGraph> capture = entry.graph;
             Inject(capture.Get(), EC_COMPLETE);
             dialog.m_preloadedSources.clear();
             return std::tuple{msg::kSharedSourceState, cookie, LPARAM{3}, capture};
         }},
        {"1043, the output stopped",
         [&] {
             OutputEntry& output = AddOutput(u"rec1");
             output.ownerSequence = 5;
             output.encoderGraph = NewMediaGraph();
             ComPtr<IJXMediaGraph> encoder = output.encoderGraph;
             Inject(encoder.Get(), EC_ERRORABORT);
             dialog.m_outputs.clear();
             return std::tuple{msg::kEncoderEvent, WPARAM{0}, LPARAM{5}, encoder};
         }},
        {"1043, id 0 of an output not registered yet",
         [&] {
             OutputEntry& output = AddOutput(u"rec1");
             output.encoderGraph = NewMediaGraph();
             ComPtr<IJXMediaGraph> encoder = output.encoderGraph;
             Inject(encoder.Get(), EC_ERRORABORT);
             return std::tuple{msg::kEncoderEvent, WPARAM{0}, LPARAM{0}, encoder};
         }},
        {"1047, the output stopped",
         [&] {
             OutputEntry& output = AddOutput(u"rec1");
             output.writer.sequenceNumber = 6;
             output.writer.writerGraph = NewMediaGraph();
             ComPtr<IJXMediaGraph> writer = output.writer.writerGraph;
             Inject(writer.Get(), 6, Result(0x8004025D));
             dialog.m_outputs.clear();
             return std::tuple{msg::kOutputGraphEvent, WPARAM{0}, LPARAM{6}, writer};
         }},
        {"1052, the output stopped",
         [&] {
             OutputEntry& output = AddOutput(u"replay1");
             output.writer.sequenceNumber = 7;
             output.writer.targetType = u"replay";
             output.writer.renderVideoObject = RenderObject();
             output.writer.writerGraph = NewMediaGraph();
             ComPtr<IJXMediaGraph> writer = output.writer.writerGraph;
             Inject(writer.Get(), EC_COMPLETE);
             dialog.m_outputs.clear();
             return std::tuple{msg::kReplayVideoEvent, WPARAM{7}, LPARAM{3}, writer};
         }},
        {"1052, an output that is not the replay buffer",
         [&] {
             OutputEntry& output = AddOutput(u"rec1");
             output.writer.sequenceNumber = 8;
             output.writer.targetType = u"mp4";
             output.writer.renderVideoObject = RenderObject();
             output.writer.writerGraph = NewMediaGraph();
             Inject(output.writer.writerGraph.Get(), EC_COMPLETE);
             return std::tuple{msg::kReplayVideoEvent, WPARAM{8}, LPARAM{3},
                               output.writer.writerGraph};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [message, wParam, lParam, graph] = row.arrange();
        Send(message, wParam, lParam);
        EXPECT_TRUE(HasEvents(graph.Get()));  // nobody read them
        EXPECT_TRUE(page.Scripts().empty());
        EXPECT_TRUE(Calls(graph.Get(), "SetText").empty());
        EXPECT_TRUE(Calls(graph.Get(), "SetInt").empty());
        EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
        page.Clear();
        dialog.m_outputs.clear();
        dialog.m_preloadedSources.clear();
    }
}

// The writer asks for a restart: the automation clients hear it at once, the graph stops, the
// clients hear of the file the restart goes on in (0x20001 when the writer had to start a new
// one, else 1), and the graph runs again. The codec events still come first, through the queue.
TEST_F(DeviceOutputMessageCasesTest, AWriterRestartTellsTheClientsOfTheNewFile) {
    AdviseAutomation();
    struct Row {
        const char* name;
        std::vector<std::pair<LONG, LONG_PTR>> events;
        const char16_t* fileName;
        std::optional<ULONG> newFileFlags;  // none: no new-file event
    };
    const Row rows[] = {
        {"format change", {{6, Result(0x8004022B)}}, u"c:\\rec\\a.mp4", 0x20001},
        {"connection reset", {{3, Result(0x80072775)}}, u"c:\\rec\\a.mp4", 1},
        {"both", {{3, Result(0x80072775)}, {6, Result(0x8004022B)}}, u"c:\\rec\\a.mp4", 0x20001},
        {"no file", {{3, Result(0x80072775)}}, u"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OutputEntry& output = AddOutput(u"rec1");
        output.writer.sequenceNumber = 4;
        output.writer.file = row.fileName;
        output.writer.writerGraph = NewMediaGraph();
        const ComPtr<IJXMediaGraph> writer = output.writer.writerGraph;
        Inject(writer.Get(), 6, Result(0x8004025D));
        for (const auto& [code, param] : row.events) {
            Inject(writer.Get(), code, param);
        }
        const std::size_t firedBefore = sink->Calls().size();

        Send(msg::kOutputGraphEvent, 0, 4);

        EXPECT_EQ(page.Scripts(),
                  std::vector<std::u16string>{u"AppOnEvent('streaming:unsupported_video_codec', "
                                              u"'rec1', '');"});
        const std::vector<RecordedCall> calls = sink->Calls();
        std::vector<RecordedCall> fired(calls.begin() + static_cast<long>(firedBefore),
                                        calls.end());
        EXPECT_EQ(StateChanges(writer.Get()), (std::vector<std::string>{kStopped, kRunning}));
        // The restart goes on in the same output: it is not stopped.
        EXPECT_EQ(dialog.m_outputs.count(CString(u"rec1")), 1u);
        ASSERT_EQ(fired.size(), 1u + (row.newFileFlags ? 1u : 0u));
        EXPECT_EQ(fired[0].id, kDispidOnEvent);
        EXPECT_EQ(fired[0].arguments,
                  (std::vector<RecordedArgument>{TextArgument(nullptr), TextArgument(u"rec1"),
                                                 TextArgument(u"streaming:restart")}));
        if (row.newFileFlags) {
            EXPECT_EQ(fired[1].id, kDispidOnNewFile);
            ASSERT_EQ(fired[1].arguments.size(), 4u);
            EXPECT_EQ(fired[1].arguments[0], TextArgument(u"rec1"));
            EXPECT_EQ(fired[1].arguments[2].number, *row.newFileFlags);
            EXPECT_EQ(fired[1].arguments[3], TextArgument(row.fileName));
        }
        page.Clear();
        dialog.m_outputs.clear();
    }
}

// A writer failure that asks for no restart (a full disk, a removed folder) writes nothing more:
// the output stops in place of restarting, even when a connection reset came with it, the pages
// hear why in words, and a later call for the output answers that it stopped and why.
TEST_F(DeviceOutputMessageCasesTest, AWriterThatFailsForGoodStopsItsOutputAndSaysWhy) {
    AdviseAutomation();
    struct Row {
        const char* name;
        std::vector<std::pair<LONG, LONG_PTR>> events;
        const char16_t* words;
    };
    const Row rows[] = {
        {"a failure alone", {{3, E_FAIL}}, u"the writer failed: 0x80004005"},
        {"a connection reset, then a full disk",
         {{3, Result(0x80072775)}, {3, Result(0x80070070)}},
         u"the disk is full: 0x80070070"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OutputEntry& output = AddOutput(u"rec1");
        output.writer.sequenceNumber = 4;
        output.writer.file = u"c:\\rec\\a.mp4";
        output.writer.writerGraph = NewMediaGraph();
        const ComPtr<IJXMediaGraph> writer = output.writer.writerGraph;
        for (const auto& [code, param] : row.events) {
            Inject(writer.Get(), code, param);
        }
        const std::size_t firedBefore = sink->Calls().size();

        Send(msg::kOutputGraphEvent, 0, 4);

        EXPECT_EQ(StateChanges(writer.Get()), std::vector<std::string>{kStopped});
        EXPECT_EQ(dialog.m_outputs.count(CString(u"rec1")), 0u);
        const std::vector<std::u16string> scripts = page.Scripts();
        const std::u16string stopped =
            u"AppOnEvent('streaming:stopped:rec1', '" + std::u16string(row.words);
        EXPECT_EQ(std::count_if(
                      scripts.begin(), scripts.end(),
                      [&](const std::u16string& script) { return script.rfind(stopped, 0) == 0; }),
                  1)
            << Utf16ToUtf8(stopped);
        const std::vector<RecordedCall> calls = sink->Calls();
        for (auto call = calls.begin() + static_cast<long>(firedBefore); call != calls.end();
             ++call) {
            // The stop tells of the finished file (flags 0), a restart of the file it goes on in.
            if (call->id == kDispidOnNewFile) {
                ASSERT_EQ(call->arguments.size(), 4u);
                EXPECT_EQ(call->arguments[2].number, 0u);
            }
            EXPECT_NE(call->arguments,
                      (std::vector<RecordedArgument>{TextArgument(nullptr), TextArgument(u"rec1"),
                                                     TextArgument(u"streaming:restart")}));
        }
        EXPECT_EQ(dialog.StopStream(u"rec1"), E_INVALIDARG);
        const std::u16string why = haldor::com::TakeFailureDescription();
        EXPECT_NE(why.find(u"the output rec1 stopped at "), std::u16string::npos)
            << Utf16ToUtf8(why);
        EXPECT_NE(why.find(row.words), std::u16string::npos) << Utf16ToUtf8(why);
        page.Clear();
        dialog.m_outputs.clear();
        dialog.m_outputStopReasons.clear();
    }
}

// The studio on screen has no object that built it; the clients that drive it through the object
// attached to it hear the events the dialog fires at once as well.
TEST_F(DeviceOutputMessageCasesTest, TheClientsOfTheStudioOnScreenHearARestartToo) {
    const ComPtr<CHaldorProxy> attached(new CHaldorProxy());
    const ComPtr<haldor::testing::RecordingEventSink> clientSink(
        new haldor::testing::RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(attached->Advise(static_cast<IDispatch*>(clientSink.Get()), &cookie), S_OK);
    attached->AttachToDialog(dialog);
    ASSERT_EQ(dialog.m_automationProxy, nullptr);
    OutputEntry& output = AddOutput(u"rec1");
    output.writer.sequenceNumber = 4;
    output.writer.file = u"c:\\rec\\a.mp4";
    output.writer.writerGraph = NewMediaGraph();
    Inject(output.writer.writerGraph.Get(), 3, Result(0x80072775));

    Send(msg::kOutputGraphEvent, 0, 4);

    const std::vector<RecordedCall> calls = clientSink->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, kDispidOnEvent);
    EXPECT_EQ(calls[1].id, kDispidOnNewFile);
    attached->DetachFromDialog();
}

// The capture graph's events: the four that end the capture stop the entry in state 0 with their
// status text; a stop request stops it in state 3; the others restart the graphs in place.
TEST_F(DeviceOutputMessageCasesTest, CaptureEventsEndStopOrRestartTheSharedDevice) {
    struct Row {
        LONG code;
        LONG_PTR param1;
        const char16_t* statusText;  // null: the entry keeps its graph and its texts
        BYTE readyState;
        bool restarted;
    };
    const Row rows[] = {
        {EC_COMPLETE, 4, u"complete:4", 0, false},
        {EC_USERABORT, 0, u"userabort", 0, false},
        {EC_ERRORABORT, -5, u"errorabort:-5", 0, false},
        {EC_DEVICE_LOST, 0, u"devicelost", 0, false},
        {259, 0, u"", 3, false},
        {0x8FD9, 305, u"Elgato::VIDEO_CAPTURE_FILTER_NOTIFICATION_CAPTURE_OUTPUT_FORMAT_CHANGED", 0,
         false},
        {0x8001, 0, nullptr, 1, true},
        {0x8FD9, 110, nullptr, 1, true},
        {0x8FD9, 111, nullptr, 1, false},
        {0x4242, 0, nullptr, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "event " << row.code << ", " << row.param1);
        UINT_PTR cookie = 0;
        const ComPtr<IJXMediaGraph> capture = AddCaptureEntry(cookie);
        Entry(u"obj-moniker-cam1").processingGraph = NewMediaGraph();
        const ComPtr<IJXMediaGraph> processing = Entry(u"obj-moniker-cam1").processingGraph;
        Inject(capture.Get(), row.code, row.param1);

        Send(msg::kSharedGraphEvent, 0, static_cast<LPARAM>(cookie));

        const PreloadedSourceEntry& entry = Entry(u"obj-moniker-cam1");
        EXPECT_EQ(entry.readyState, row.readyState);
        EXPECT_FALSE(HasEvents(capture.Get()));
        if (row.statusText != nullptr) {
            EXPECT_EQ(entry.statusText, row.statusText);
            EXPECT_EQ(entry.detailText, row.code == EC_COMPLETE ? u"" : u"detail");
            EXPECT_FALSE(entry.graph || entry.processingGraph || entry.renderObject);
            EXPECT_EQ(StateChanges(capture.Get()), std::vector<std::string>{kStopped});
            EXPECT_EQ(dialog.m_sourceGraphsDirty, 1);
        } else {
            EXPECT_EQ(entry.graph, capture);
            EXPECT_EQ(entry.statusText, u"");
            const std::vector<std::string> restart =
                row.restarted ? std::vector<std::string>{kStopped, kRunning}
                              : std::vector<std::string>{};
            EXPECT_EQ(StateChanges(capture.Get()), restart);
            EXPECT_EQ(StateChanges(processing.Get()), restart);
            EXPECT_EQ(dialog.m_sourceGraphsDirty, 0);
        }
        dialog.m_preloadedSources.clear();
        dialog.m_sourceGraphsDirty = 0;
        page.Clear();
    }
}

// A capture device whose output format changed to an interleaved signal goes on with its graphs
// restarted, where a progressive one stops the entry (the table above).
TEST_F(DeviceOutputMessageCasesTest, AnInterleavedFormatChangeRestartsTheCapture) {
    media_graph_testing::SetNetworkMedia(
        u"rtsp://capture/interleaved",
        R"({ "streams": [ { "video": { "subtype": "H264", "width": 720, "height": 576,
            "frameTime": 400000 } } ], "interleaved": 1 })");
    UINT_PTR cookie = 0;
    const ComPtr<IJXMediaGraph> capture = AddCaptureEntry(cookie);
    ASSERT_EQ(capture->Load(u"<configure><source type=\"file\" "
                            u"videofile=\"rtsp://capture/interleaved*0\" /></configure>"),
              S_OK);
    LONG interleaved = 0;
    ASSERT_EQ(capture->GetInt(u"source\\interleaved", &interleaved), S_OK);
    ASSERT_EQ(interleaved, 1);
    Inject(capture.Get(), 0x8FD9, 305);

    Send(msg::kSharedGraphEvent, 0, static_cast<LPARAM>(cookie));
    EXPECT_EQ(StateChanges(capture.Get()), (std::vector<std::string>{kStopped, kRunning}));
    EXPECT_EQ(Entry(u"obj-moniker-cam1").graph, capture);
    EXPECT_EQ(Entry(u"obj-moniker-cam1").readyState, 1);
    EXPECT_EQ(Entry(u"obj-moniker-cam1").statusText, u"");
}

// The processing graph ends on its own (the entry becomes failed) or asks to start over (it is
// rewound in place); the secondary graph's events are read and dropped.
TEST_F(DeviceOutputMessageCasesTest, ProcessingGraphEventsEndOrRewindIt) {
    UINT_PTR cookie = 0;
    AddCaptureEntry(cookie);
    PreloadedSourceEntry& entry = Entry(u"obj-moniker-cam1");
    entry.processingGraph = NewMediaGraph();
    entry.sharedGraph = NewMediaGraph();
    const ComPtr<IJXMediaGraph> processing = entry.processingGraph;
    const ComPtr<IJXMediaGraph> secondary = entry.sharedGraph;
    Inject(processing.Get(), 10);
    Inject(secondary.Get(), EC_COMPLETE);

    Send(msg::kSharedGraphEvent, 0, static_cast<LPARAM>(cookie));
    EXPECT_EQ(StateChanges(processing.Get()), (std::vector<std::string>{kStopped, kRunning}));
    EXPECT_EQ(Calls(processing.Get(), "SetInt64"), std::vector<std::string>{"stats\\graphtime=0"});
    EXPECT_EQ(Entry(u"obj-moniker-cam1").readyState, 1);
    EXPECT_FALSE(HasEvents(secondary.Get()));
    EXPECT_TRUE(StateChanges(secondary.Get()).empty());

    Inject(processing.Get(), 10);
    Inject(processing.Get(), EC_ERRORABORT);
    Send(msg::kSharedGraphEvent, 0, static_cast<LPARAM>(cookie));
    EXPECT_FALSE(Entry(u"obj-moniker-cam1").processingGraph);
    EXPECT_EQ(Entry(u"obj-moniker-cam1").readyState, 0);
    EXPECT_TRUE(Entry(u"obj-moniker-cam1").graph);
    EXPECT_EQ(dialog.m_sourceGraphsDirty, 1);
}

// The virtual camera's writer reports how many clients take pictures: the pages hear each value,
// and the video source makes no pictures while there is none. Events of other parts are not the
// writer's.
TEST_F(DeviceOutputMessageCasesTest, VirtualCameraClientsSwitchTheVideoSourceFlag) {
    constexpr ULONGLONG kNoClientFlag = 0x20000000000ULL;
    dialog.m_virtualCameraGraph = NewMediaGraph();
    IJXMediaGraph* graph = dialog.m_virtualCameraGraph.Get();
    ComPtr<IBaseFilter> writer;
    ASSERT_EQ(CoCreateInstance(CLSID_JXStreamSchedule, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                               reinterpret_cast<void**>(writer.GetAddressOf())),
              S_OK);
    const ComPtr<FlaggedOutputPin> pin(new FlaggedOutputPin());
    const ComPtr<OnePinFilter> videoSource(new OnePinFilter(pin.Get()));
    graph->AttachObject(u"FileWriter", 0, writer.Get());
    graph->AttachObject(u"Live:VideoSource", 0, static_cast<IBaseFilter*>(videoSource.Get()));
    const auto writerParam = reinterpret_cast<LONG_PTR>(writer.Get());

    Inject(graph, 0x8001, 0, reinterpret_cast<LONG_PTR>(videoSource.Get()));
    Send(msg::kVirtualCameraGraphEvent, 0, 0);
    EXPECT_EQ(pin->flags, 0x1u);
    EXPECT_TRUE(page.Scripts().empty());

    Inject(graph, 0x8001, 3, writerParam);
    Inject(graph, 0x8001, 0, writerParam);
    Send(msg::kVirtualCameraGraphEvent, 0, 0);
    EXPECT_EQ(dialog.m_virtualCameraConnected, 0);
    EXPECT_EQ(pin->flags, 0x1u | kNoClientFlag);
    EXPECT_EQ(page.Scripts(),
              (std::vector<std::u16string>{u"AppOnEvent('propupdate', 'vcamconn', '3');",
                                           u"AppOnEvent('propupdate', 'vcamconn', '0');"}));

    Inject(graph, 0x8001, 1, writerParam);
    Send(msg::kVirtualCameraGraphEvent, 0, 0);
    EXPECT_EQ(dialog.m_virtualCameraConnected, 1);
    EXPECT_EQ(pin->flags, 0x1u);

    // Without the graph the message does nothing.
    dialog.m_virtualCameraGraph.Reset();
    Send(msg::kVirtualCameraGraphEvent, 0, 0);
    EXPECT_EQ(dialog.m_virtualCameraConnected, 1);
}

// What a shared source's render object reports: only an external source keeps states 0 to 2;
// state 3 needs the external source's size; any other state changes nothing.
TEST_F(DeviceOutputMessageCasesTest, SharedSourceStatesChangeOnlyWhatTheyMean) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* feedItem = MarkUnplaced(AddItem(*scene, u"feed.zhs"));
    CVideoItem* camItem = MarkUnplaced(AddItem(*scene, u"cam1", SOURCE_KIND_CAPTURE_DEVICE));
    PreloadedSourceEntry& feed = AddEntry(u"obj-extsrc-feed.zhs", u"extsrc");
    feed.renderObject = RenderObject({0, 0}, E_FAIL);
    feed.readyState = 1;
    const auto feedCookie = static_cast<WPARAM>(feed.cookie);
    PreloadedSourceEntry& cam = AddEntry(u"obj-moniker-cam1", u"moniker");
    cam.renderObject = RenderObject();
    cam.graph = NewMediaGraph();
    cam.readyState = 1;
    const auto camCookie = static_cast<WPARAM>(cam.cookie);
    const ComPtr<IJXMediaGraph> camGraph = cam.graph;

    Send(msg::kSharedSourceState, feedCookie, 4);
    Send(msg::kSharedSourceState, camCookie, 4);
    Send(msg::kSharedSourceState, camCookie, 2);  // not an external source
    Send(msg::kSharedSourceState, 0, 2);
    EXPECT_EQ(Entry(u"obj-extsrc-feed.zhs").readyState, 1);
    EXPECT_EQ(Entry(u"obj-moniker-cam1").readyState, 1);

    // An external source whose size is not known yet stops there.
    Send(msg::kSharedSourceState, feedCookie, 3);
    EXPECT_FALSE(WasUpdated(feedItem));
    EXPECT_EQ(Entry(u"obj-extsrc-feed.zhs").nativeSize.cx, 0);

    // A device's picture is taken up by its capture graph (no processing graph here), then its
    // items update.
    Send(msg::kSharedSourceState, camCookie, 3);
    EXPECT_EQ(Calls(camGraph.Get(), "SetInt"), std::vector<std::string>{"target\\video\\update=1"});
    EXPECT_TRUE(WasUpdated(camItem));
    EXPECT_FALSE(WasUpdated(feedItem));

    // An external source without an application to look for takes the state it reports.
    Send(msg::kSharedSourceState, feedCookie, 0);
    EXPECT_EQ(Entry(u"obj-extsrc-feed.zhs").readyState, 0);
}

// The outputs that duplicate a shared device's source hear of its ready picture once, with the
// render lock free for their own composition on other threads.
TEST_F(DeviceOutputMessageCasesTest, ASharedSourceReadyTellsItsOutputsOutsideTheRenderLock) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* camItem = MarkUnplaced(AddItem(*scene, u"cam1", SOURCE_KIND_CAPTURE_DEVICE));
    UINT_PTR cookie = 0;
    AddCaptureEntry(cookie);
    const ComPtr<haldor::testing::LockProbingCallback> output(
        new haldor::testing::LockProbingCallback(dialog.m_renderLock));
    camItem->source->duplicationCallbacks.emplace_back(output.Get());

    Send(msg::kSharedSourceState, static_cast<WPARAM>(cookie), 3);
    EXPECT_EQ(output->calls, 1);
    EXPECT_TRUE(output->takenElsewhere);
    EXPECT_TRUE(WasUpdated(camItem));
    camItem->source->duplicationCallbacks.clear();
}

}  // namespace
