#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "control/automation/haldor_events_proxy.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "outputs/output_entry.h"
#include "platform/com/com_object.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::EngineMessagesTest;
using haldor::testing::kRunning;
using haldor::testing::RecordedCall;
using haldor::testing::TextArgument;
using media_graph_testing::MediaGraphHooks;

// A writer graph built to a file target, so that it takes run states and has a file writer.
constexpr const WCHAR* kFileGraph =
    u"<configure><source type=\"graphsplitter\" /><target type=\"file\" file=\"out.flv\" />"
    u"</configure>";
// A graph built without a file writer.
constexpr const WCHAR* kRenderGraph =
    u"<configure><source type=\"graphsplitter\" /><target type=\"graphsplitter\" /></configure>";

class SourceObject final : public ComObject<IUnknown> {};

class OutputManagerTest : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        journal = std::make_shared<CallJournal>();
    }

    ComPtr<IJXMediaGraph> Graph(const std::string& name, const WCHAR* configuration) {
        ComPtr<IJXMediaGraph> graph = NewMediaGraph();
        graph->AttachObject(u"Splitter:Source", 0, ComPtr<IUnknown>(new SourceObject()).Get());
        if (configuration != nullptr) {
            EXPECT_EQ(graph->Build(configuration), S_OK);
        }
        MediaGraphHooks::Of(graph.Get())->MirrorJournal(journal, name);
        return graph;
    }

    // An output with a writer graph of `configuration` (none: a graph never built).
    OutputEntry& AddOutput(const WCHAR* name, const WCHAR* shareId, const WCHAR* targetType,
                           const WCHAR* configuration = kFileGraph) {
        OutputEntry& output = dialog.m_outputs[name];
        output.channelName = name;
        output.ctxshareid = shareId;
        output.writer.targetType = targetType;
        output.writer.writerGraph = Graph(Utf16ToUtf8(name), configuration);
        return output;
    }

    // The state changes every mirrored graph took, in order: "<graph> <state>".
    std::vector<std::string> StateOrder() const {
        std::vector<std::string> order;
        for (const JournalEntry& entry : journal->EntriesOf("SetText")) {
            const std::string prefix = "state\\state=";
            if (entry.result == S_OK && entry.arguments.rfind(prefix, 0) == 0) {
                order.push_back(entry.object + " " + entry.arguments.substr(prefix.size()));
            }
        }
        return order;
    }

    std::shared_ptr<CallJournal> journal;
};

TEST_F(OutputManagerTest, ASharedEncoderPausesFirstAndRunsLast) {
    OutputEntry& main = AddOutput(u"a-main", u"s", kTargetFile);
    main.encoderGraph = Graph("encoder", kRenderGraph);
    AddOutput(u"b-rec", u"s", kTargetFile).encoderGraph = main.encoderGraph;
    AddOutput(u"c-replay", u"s", kTargetReplay);  // not a file writer
    AddOutput(u"d-other", u"t", kTargetFile);     // another encoder

    EXPECT_EQ(dialog.SetOutputRunState(main, 2), S_OK);
    EXPECT_EQ(StateOrder(),
              (std::vector<std::string>{"encoder paused", "a-main paused", "b-rec paused"}));
    journal->Clear();
    EXPECT_EQ(dialog.SetOutputRunState(main, 1), S_OK);
    EXPECT_EQ(StateOrder(),
              (std::vector<std::string>{"a-main running", "b-rec running", "encoder running"}));
    journal->Clear();
    EXPECT_EQ(dialog.SetOutputRunState(main, 7), S_OK);
    EXPECT_EQ(StateOrder(),
              (std::vector<std::string>{"encoder stopped", "a-main stopped", "b-rec stopped"}));
}

TEST_F(OutputManagerTest, AWriterFailureEndsTheWalkAndIsTheResult) {
    OutputEntry& main = AddOutput(u"a-main", u"s", kTargetFile);
    AddOutput(u"b-broken", u"s", kTargetFile, nullptr);  // never built: takes no state
    AddOutput(u"c-rec", u"s", kTargetFile);
    EXPECT_EQ(dialog.SetOutputRunState(main, 2), E_UNEXPECTED);
    EXPECT_EQ(StateOrder(), (std::vector<std::string>{"a-main paused"}));
    EXPECT_EQ(StateChanges(dialog.m_outputs[u"b-broken"].writer.writerGraph.Get()).size(), 1u);
    EXPECT_EQ(StateChanges(dialog.m_outputs[u"c-rec"].writer.writerGraph.Get()).size(), 0u);
}

// Stopping a recording tells the automation clients its file and the pages its transition
// points, also when it has none.
TEST_F(OutputManagerTest, StoppingARecordingPostsItsTransitionPoints) {
    AdviseAutomation();
    struct Case {
        std::vector<TransitionPoint> points;
        const char16_t* posted;
    };
    const Case cases[] = {
        {{}, u"AppOnEvent('recording:transitionpoints:rec1', 'rec.mp4', '');"},
        {{{300, u"cut"}},
         u"AppOnEvent('recording:transitionpoints:rec1', 'rec.mp4', "
         u"'event=cut,ts=300');"},
        {{{300, u"cut"}, {-5, u"fade"}},
         u"AppOnEvent('recording:transitionpoints:rec1', 'rec.mp4', "
         u"'event=cut,ts=300|event=fade,ts=-5');"},
    };
    for (const Case& c : cases) {
        page.Clear();
        const std::size_t firedBefore = sink->CallCount();
        OutputEntry& output = AddOutput(u"rec1", u"", kTargetFile);
        output.writer.file = u"rec.mp4";
        output.writer.transitionPoints = c.points;
        EXPECT_EQ(dialog.StopStream(u"rec1"), S_OK);
        EXPECT_EQ(dialog.m_outputs.count(u"rec1"), 0u);
        EXPECT_EQ(page.Scripts(), std::vector<std::u16string>{c.posted});
        const std::vector<RecordedCall> calls = sink->Calls();
        ASSERT_EQ(calls.size(), firedBefore + 1);
        EXPECT_EQ(calls.back().id, kDispidOnNewFile);
        EXPECT_EQ(calls.back().arguments[0], TextArgument(u"rec1"));
        EXPECT_EQ(calls.back().arguments[3], TextArgument(u"rec.mp4"));
    }
}

TEST_F(OutputManagerTest, StoppingTheLastFileOutputOfASharedEncoderLeavesItRunning) {
    const ComPtr<IJXMediaGraph> encoder = Graph("encoder", kRenderGraph);
    AddOutput(u"a", u"s", kTargetFile).encoderGraph = encoder;
    AddOutput(u"b", u"s", kTargetFile).encoderGraph = encoder;
    ASSERT_EQ(encoder->SetText(u"state\\state", u"paused"), S_OK);
    journal->Clear();
    dialog.StopStream(u"a");
    EXPECT_EQ(StateOrder(), std::vector<std::string>{"a stopped"});
    journal->Clear();
    dialog.StopStream(u"b");
    EXPECT_EQ(StateOrder(), (std::vector<std::string>{"b stopped", "encoder running"}));
}

// A replay or stream of another target type on the share is no file output: the encoder runs
// again for it once the last recording stops, although the recording had paused it.
TEST_F(OutputManagerTest, StoppingTheLastFileOutputRunsTheSharedEncoderForAReplayOnTheShare) {
    const ComPtr<IJXMediaGraph> encoder = Graph("encoder", kRenderGraph);
    AddOutput(u"a", u"s", kTargetFile).encoderGraph = encoder;
    AddOutput(u"r", u"s", kTargetReplay).encoderGraph = encoder;
    AddOutput(u"v", u"s", kTargetRenderDevice).encoderGraph = encoder;
    ASSERT_EQ(encoder->SetText(u"state\\state", u"paused"), S_OK);
    journal->Clear();
    dialog.StopStream(u"a");
    EXPECT_EQ(StateOrder(), (std::vector<std::string>{"a stopped", "encoder running"}));
}

// A writer callback that does nothing but count its references.
class IdleWriterCallback final : public ComObject<IJXMultiWriterCB> {
public:
    void OnWriterState(LONG) override {}
    LONGLONG AdjustTimestamp(LONG, LONGLONG timestamp) override { return timestamp; }
    LONG AdjustFlags(LONG, LONG flags) override { return flags; }
    void OnStreamEnd(LONG) override {}
    void OnFlush() override {}
    HRESULT OnCommandReceived(const WCHAR*, const WCHAR*) override { return S_OK; }
    HRESULT OnStreamEvent(const WCHAR*, const WCHAR*, const WCHAR*, const WCHAR*) override {
        return S_OK;
    }
    HRESULT OnNewFile(const WCHAR*, LONG, LONGLONG) override { return S_OK; }
    HRESULT OnDiskWriteFailure(ULONG) override { return S_OK; }
};

// A client may keep the writer graph of a stopped output and run it again: the writer must not
// reach the output's callback any more.
TEST_F(OutputManagerTest, StoppingAnOutputTakesItsCallbackBackFromTheWriter) {
    OutputEntry& output = AddOutput(u"rec", u"", kTargetFile);
    ComPtr<IdleWriterCallback> callback(new IdleWriterCallback());
    output.writer.writerCallback = callback;
    ComPtr<IUnknown> fileWriter;
    ComPtr<IJXWriterControl> control;
    ASSERT_EQ(output.writer.writerGraph->FindPart(u"FileWriter", 0, fileWriter.GetAddressOf()),
              S_OK);
    ASSERT_EQ(fileWriter.As(&control), S_OK);
    ASSERT_EQ(control->SetCallback(static_cast<IJXMultiWriterCB*>(callback.Get())), S_OK);
    const ComPtr<IJXMediaGraph> kept = output.writer.writerGraph;

    EXPECT_EQ(dialog.StopStream(u"rec"), S_OK);
    callback->AddRef();
    EXPECT_EQ(callback->Release(), 1u) << "the writer still holds the stopped output's callback";
}

// Without a name every output of the outputs map stops; the virtual-camera outputs stay.
TEST_F(OutputManagerTest, StopWithoutANameLeavesTheVirtualCameraOutputs) {
    AddOutput(u"a", u"", kTargetFile);
    AddOutput(u"b", u"", kTargetReplay);
    dialog.m_virtualCameraOutputs[u"cam"].channelName = u"cam";
    EXPECT_EQ(dialog.StopStream(u"nobody"), E_INVALIDARG) << "nothing ran under that name";
    EXPECT_EQ(dialog.m_outputs.size(), 2u);
    EXPECT_EQ(dialog.StopStream(nullptr), S_OK);
    EXPECT_TRUE(dialog.m_outputs.empty());
    EXPECT_EQ(dialog.m_virtualCameraOutputs.size(), 1u);
}

// The noise composition's registers stop being drawn when its last output stops.
TEST_F(OutputManagerTest, TheNoiseEntryGoesWithTheLastHolderOfItsComposition) {
    ComPtr<CZorvicStreamingOutput> composition;
    ASSERT_EQ(CreateStreamingOutput(composition.GetAddressOf()), S_OK);
    dialog.m_randomNoiseObjects[composition->Id()] = nullptr;
    AddOutput(u"a", u"", kTargetFile).composition.Reset(composition.Get());
    dialog.m_virtualCameraOutputs[u"cam"].composition.Reset(composition.Get());
    EXPECT_EQ(composition->m_shareCount, 2);
    dialog.StopStream(u"a");
    EXPECT_EQ(composition->m_shareCount, 1);
    EXPECT_EQ(dialog.m_randomNoiseObjects.count(composition->Id()), 1u);
    AddOutput(u"b", u"", kTargetFile).composition.Reset(composition.Get());
    dialog.m_virtualCameraOutputs.clear();
    dialog.StopStream(u"b");
    EXPECT_EQ(composition->m_shareCount, 0);
    EXPECT_EQ(dialog.m_randomNoiseObjects.count(composition->Id()), 0u);
}

// A client that stops the output whose end it hears, from inside that event, stops nothing
// twice and skips none of the outputs after it.
TEST_F(OutputManagerTest, AStopFromInsideTheEndEventLeavesTheOtherStopsWhole) {
    AdviseAutomation();
    std::vector<ComPtr<IJXMediaGraph>> writers;
    for (const WCHAR* name : {u"a", u"b", u"c"}) {
        OutputEntry& output = AddOutput(name, u"", kTargetFile);
        output.writer.file = CString(name) + u".mp4";
        writers.push_back(output.writer.writerGraph);
    }
    sink->onInvoke = [this](const RecordedCall& call) {
        if (call.id == kDispidOnNewFile) {
            // The output left the map before its end was told: nothing is stopped twice.
            EXPECT_EQ(dialog.StopStream(call.arguments[0].text.c_str()), E_INVALIDARG);
        }
    };
    EXPECT_EQ(dialog.StopStream(nullptr), S_OK);
    sink->onInvoke = nullptr;
    EXPECT_TRUE(dialog.m_outputs.empty());
    for (const ComPtr<IJXMediaGraph>& writer : writers) {
        EXPECT_EQ(StateChanges(writer.Get()), std::vector<std::string>{haldor::testing::kStopped});
    }
    std::size_t posted = 0;
    for (const std::u16string& script : page.Scripts()) {
        posted += script.find(u"recording:transitionpoints:") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(posted, 3u);
}

// An output without a file writer does not keep the metadata from the outputs after it, and
// metadata nobody took is no success.
TEST_F(OutputManagerTest, MetadataGoesToEveryFileWriterAndFailsWhenNoneTookIt) {
    EXPECT_EQ(dialog.SendMetadata(u"<meta/>"), E_UNEXPECTED);
    AddOutput(u"a-replay", u"", kTargetReplay, kRenderGraph);
    EXPECT_EQ(dialog.SendMetadata(u"<meta/>"), VFW_E_NOT_FOUND);
    const ComPtr<IJXMediaGraph> stream =
        AddOutput(u"b-stream", u"", kTargetFile).writer.writerGraph;
    AddOutput(u"c-unbuilt", u"", kTargetFile, nullptr);
    EXPECT_EQ(dialog.SendMetadata(u"<meta><title>Live</title></meta>"), S_OK);
    const std::vector<JournalEntry> sent =
        MediaGraphHooks::Of(stream.Get())->Journal().EntriesOf("SendCommand");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].arguments.find("<title>Live</title>"), std::string::npos);
    EXPECT_EQ(dialog.SendMetadata(nullptr), E_POINTER);
}

TEST_F(OutputManagerTest, TheGettersAnswerByExactNameFromTheOutputsMapOnly) {
    OutputEntry& output = AddOutput(u"Main", u"", kTargetFile);
    AddOutput(u"bare", u"", kTargetFile).writer.writerGraph.Reset();
    dialog.m_virtualCameraOutputs[u"cam"] = output;
    output.hwEncoderObject = ComPtr<IRenderObject>(new haldor::testing::SizedRenderObject());
    struct Case {
        const WCHAR* name;
        HRESULT graph, stats, encoder;
    };
    const Case cases[] = {
        {u"Main", S_OK, S_OK, S_OK},
        {u"main", E_INVALIDARG, E_INVALIDARG, E_INVALIDARG},
        {u"cam", E_INVALIDARG, E_INVALIDARG, E_INVALIDARG},
        {u"bare", E_UNEXPECTED, E_UNEXPECTED, E_UNEXPECTED},
        {nullptr, E_POINTER, E_POINTER, E_POINTER},
    };
    for (const Case& c : cases) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(dialog.GetOutputGraphObject(c.name, object.ReleaseAndGetAddressOf()), c.graph);
        EXPECT_EQ(bool(object), c.graph == S_OK);
        EXPECT_EQ(dialog.GetOutputStatsObject(c.name, object.ReleaseAndGetAddressOf()), c.stats);
        EXPECT_EQ(dialog.GetOutputHwEncoderObject(c.name, object.ReleaseAndGetAddressOf()),
                  c.encoder);
        EXPECT_EQ(object.Get() == output.hwEncoderObject.Get(), c.encoder == S_OK);
    }
    EXPECT_EQ(dialog.GetOutputGraphObject(u"Main", nullptr), E_POINTER);
}

// A channel refused for its text stops nothing: the running output of its name goes on, and
// no sequence number is taken.
TEST_F(OutputManagerTest, ARefusedChannelLeavesTheRunningOutputAlone) {
    const ComPtr<IJXMediaGraph> running = AddOutput(u"main", u"", kTargetFile).writer.writerGraph;
    const LONG sequence = dialog.m_outputSequence;
    struct Case {
        const WCHAR* xml;
        HRESULT hr;
    };
    const Case cases[] = {
        {u"<channel name=\"main\"", E_INVALIDARG},
        {u"<channel name=\"main\" filetype=\"..\\x\" file=\"a\"/>", E_INVALIDARG},
        {u"<channel name=\"main\" file=\"a.flv\"><configuration><video "
         u"bitrate=\"99999999999\"/></configuration></channel>",
         E_INVALIDARG},
        {u"<channel name=\"main\" view=\"-1\" file=\"a.flv\"/>", E_INVALIDARG},
        {u"<channel name=\"main\" rtmpUrl=\"rtmp://host/app\"/>", E_INVALIDARG},
        {u"<channel name=\"main\" filetype=\"mp4\"/>", E_INVALIDARG},
        {u"<channel file=\"a.flv\"/>", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialog.StartStream(c.xml), c.hr) << Utf16ToUtf8(c.xml);
    }
    EXPECT_EQ(dialog.StartStream(nullptr), E_POINTER);
    EXPECT_EQ(dialog.m_outputs.count(u"main"), 1u);
    EXPECT_EQ(StateChanges(running.Get()).size(), 0u);
    EXPECT_EQ(dialog.m_outputSequence, sequence);
}

}  // namespace
