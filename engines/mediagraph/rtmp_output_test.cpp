// Streams to an RTMP server the test starts on the loopback address (nginx with its RTMP module,
// recording what it receives): the stream arrives, a server that refuses or goes away gives the
// events the host's writer-event handler reads, and nothing waits for a server that is gone.
#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/encoded_output_test_support.h"
#include "engines/mediagraph/rtmp_server_test_support.h"

namespace haldor::mediagraph::testing {
namespace {

class RtmpOutput : public EncodedOutputTest {
protected:
    // The target text of a channel streaming to `url` as `streamName`, with a copy into `file`
    // when one is named.
    static std::u16string StreamTarget(const std::string& url, const std::string& streamName,
                                       const std::string& file = {}) {
        return Utf8ToUtf16(url + "+" + streamName + (file.empty() ? "" : "+" + file)) +
               u"\\\\vid:libx264ext";
    }
};

TEST_F(RtmpOutput, TheServerReceivesTheStreamAndTheFileCopyIsWrittenBeside) {
    RtmpServer server(folder.path());
    ASSERT_TRUE(server.ready());
    const std::string copy = PathOf("copy.flv");
    ComPtr<IJXMediaGraph> graph =
        WriterGraph(u"flash\\rtmp", StreamTarget(server.Url(), "live-key-123", copy));
    RunAndRecord(graph.Get(), kThirtyFrames, 3000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    graph.Reset();

    // The server finishes its recording when the stream's connection ends.
    ProbedMedia received;
    EXPECT_TRUE(WaitUntil([&] {
        received = ProbeMedia(server.Recording("live-key-123").string());
        return received.readable && received.streams.size() == 2;
    })) << received.output;
    ExpectRecording(received, kProgramWidth, kProgramHeight, "30/1", 3.0);
    ExpectRecording(ProbeMedia(copy), kProgramWidth, kProgramHeight, "30/1", 3.0);
}

TEST_F(RtmpOutput, ARefusedConnectionIsAnErrorEventAndTheGraphRunsOn) {
    const WORD port = FreePort();
    ASSERT_NE(port, 0);
    ComPtr<IJXMediaGraph> graph = WriterGraph(
        u"flash\\rtmp", StreamTarget("rtmp://127.0.0.1:" + std::to_string(port) + "/live", "k"));
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    std::optional<GraphEvent> event = NextEvent(graph.Get());
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->code, EC_ERRORABORT);
    EXPECT_EQ(event->param1, static_cast<LONG_PTR>(kConnectionRefused));

    ManualClock::Advance(500);
    ASSERT_TRUE(WaitUntil([&] { return Hooks(graph.Get()).WriterIdle(); }));
    const std::vector<GraphEvent> later = Drain(graph.Get());
    EXPECT_TRUE(later.empty()) << "then event " << later.front().code << ", "
                               << later.front().param1;
    BSTR state = nullptr;
    ASSERT_EQ(graph->GetText(u"state\\state", &state), S_OK);
    EXPECT_EQ(std::u16string(state), u"running");
    SysFreeString(state);
}

TEST_F(RtmpOutput, AServerThatGoesAwayIsAConnectionResetWhileTheFileCopyGoesOn) {
    RtmpServer server(folder.path());
    ASSERT_TRUE(server.ready());
    const std::string copy = PathOf("kept.flv");
    ComPtr<IJXMediaGraph> graph =
        WriterGraph(u"flash\\rtmp", StreamTarget(server.Url(), "k", copy));
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    server.Kill();

    // The writer finds out at its next writes; the host restarts the output on this result.
    std::optional<GraphEvent> event;
    for (int step = 0; step < 50 && !event; ++step) {
        RunAndRecord(graph.Get(), kThirtyFrames, 100);
        GraphEvent next;
        if (graph->GetNextEvent(&next.code, &next.param1, &next.param2, 0) == S_OK) {
            event = next;
        }
    }
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->code, EC_ERRORABORT);
    EXPECT_EQ(event->param1, static_cast<LONG_PTR>(kConnectionReset));

    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    EXPECT_TRUE(Drain(graph.Get()).empty());
    graph.Reset();
    ProbedMedia kept = ProbeMedia(copy);
    ASSERT_TRUE(kept.readable) << kept.output;
    EXPECT_GT(kept.duration, 2.0);
}

}  // namespace
}  // namespace haldor::mediagraph::testing
