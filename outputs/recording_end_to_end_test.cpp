// Recordings started the way automation clients and pages start them, through StartStream with
// a channel text, with real output chosen: the program's composition is encoded into the file
// the channel names, and ffprobe reads it back. The graphs run on the manual clock, so five
// seconds of media take a fraction of that.
#include <gtest/gtest.h>

#include <string>

#include "app/engine_messages_test_support.h"
#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/mediagraph/recording_steps_test_support.h"
#include "outputs/output_entry.h"
#include "platform/clock/clock_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::mediagraph::testing::ProbedMedia;
using haldor::mediagraph::testing::ProbeMedia;
using haldor::mediagraph::testing::RecordFor;
using haldor::mediagraph::testing::RecordingStart;
using haldor::testing::EngineMessagesTest;

constexpr REFERENCE_TIME kFrameTime = 333333;

class RecordingEndToEnd : public EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        SetMediaGraphWriterOutput(MediaGraphWriterOutput::Encoded);
    }
    void TearDown() override {
        dialog.StopStream(nullptr);
        media_graph_testing::ResetMediaGraphHooks();
        EngineMessagesTest::TearDown();
    }

    // A channel recording 320 x 180 at 30 frames a second into `file` as `fileType`.
    static CString Channel(const std::string& fileType, const std::string& file) {
        return CString((u"<channel name=\"rec\" filetype=\"" + Utf8ToUtf16(fileType) +
                        u"\" file=\"" + Utf8ToUtf16(file) +
                        u"\"><configuration><video width=\"320\" height=\"180\" "
                        u"frametime=\"333333\" bitrate=\"500000\" /><audio bitrate=\"64000\" />"
                        u"</configuration></channel>")
                           .c_str());
    }

    ComPtr<IJXMediaGraph> WriterGraph() {
        const auto found = dialog.m_outputs.find(u"rec");
        return found != dialog.m_outputs.end() ? found->second.writer.writerGraph : nullptr;
    }

    // Records `ms` of the clock with the graph the channel started: a new graph, whose first
    // picture is that of graph time 0.
    static void Record(IJXMediaGraph* graph, ULONGLONG ms) {
        ASSERT_TRUE(RecordFor(graph, kFrameTime, RecordingStart{}, ms));
    }

    haldor::ManualClock clock{1000};
    haldor::testing::TemporaryFolder folder;
};

TEST_F(RecordingEndToEnd, AFiveSecondMp4OrFlvChannelIsAFileWithOneH264AndOneAacStream) {
    for (const char* fileType : {"mp4", "flv"}) {
        SCOPED_TRACE(fileType);
        const std::string path = (folder.path() / (std::string("rec.") + fileType)).string();
        ASSERT_EQ(dialog.StartStream(Channel(fileType, path)), S_OK);
        ComPtr<IJXMediaGraph> graph = WriterGraph();
        ASSERT_TRUE(graph);
        Record(graph.Get(), 5000);
        graph.Reset();
        EXPECT_EQ(dialog.StopStream(u"rec"), S_OK);

        const ProbedMedia media = ProbeMedia(path);
        ASSERT_TRUE(media.readable) << media.output;
        ASSERT_EQ(media.streams.size(), 2u) << media.output;
        EXPECT_EQ(media.streams[0].codecName, "h264");
        EXPECT_EQ(media.streams[0].width, 320);
        EXPECT_EQ(media.streams[0].height, 180);
        EXPECT_EQ(media.streams[0].frameRate, "30/1");
        EXPECT_EQ(media.streams[1].codecName, "aac");
        EXPECT_NEAR(media.duration, 5.0, 0.5) << media.output;
    }
}

TEST_F(RecordingEndToEnd, AShutdownDuringTheRecordingFinishesTheFile) {
    const std::string path = (folder.path() / "shutdown.mp4").string();
    ASSERT_EQ(dialog.StartStream(Channel("mp4", path)), S_OK);
    ComPtr<IJXMediaGraph> graph = WriterGraph();
    ASSERT_TRUE(graph);
    Record(graph.Get(), 1000);
    graph.Reset();
    // What the dialog's destruction does with every output.
    for (auto& [name, output] : dialog.m_outputs) {
        dialog.StopOutputs(output);
    }
    dialog.m_outputs.clear();

    const ProbedMedia media = ProbeMedia(path);
    ASSERT_TRUE(media.readable) << media.output;
    EXPECT_EQ(media.streams.size(), 2u) << media.output;
    EXPECT_NEAR(media.duration, 1.0, 0.1) << media.output;
}

}  // namespace
