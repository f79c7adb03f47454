// Recordings started the way automation clients and pages start them, through StartStream with
// a channel text, with real output chosen: the program's composition is encoded into the file
// the channel names, and ffprobe reads it back. The graphs run on the manual clock, so five
// seconds of media take a fraction of that.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_messages_test_support.h"
#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/mediagraph/recording_steps_test_support.h"
#include "outputs/output_entry.h"
#include "platform/clock/clock_testing.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/child_process_test_support.h"
#include "platform/picture/picture_test_files.h"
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

    // A channel recording 320 x 180 at 30 frames a second into `file` as `fileType`, showing
    // what `picture` names (view 0 by default).
    static CString Channel(const std::string& fileType, const std::string& file,
                           const std::u16string& picture = u"") {
        return CString((u"<channel name=\"rec\" filetype=\"" + Utf8ToUtf16(fileType) +
                        u"\" file=\"" + Utf8ToUtf16(file) + u"\" " + picture +
                        u"><configuration><video width=\"320\" height=\"180\" "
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

// The first picture of a recording, decoded by ffmpeg: 32-bit pixels in memory order B, G, R, A.
std::vector<std::uint8_t> FirstRecordedPicture(const std::string& path) {
    const haldor::testing::ProgramResult decoded =
        haldor::testing::RunProgram({"ffmpeg", "-v", "error", "-i", path, "-frames:v", "1", "-f",
                                     "rawvideo", "-pix_fmt", "bgra", "-"});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.output;
    return std::vector<std::uint8_t>(decoded.output.begin(), decoded.output.end());
}

// A recording holds the picture the program composed: a scene of two colours, encoded, decoded
// again and compared with the composition it was taken from (a writer that wrote black or
// scrambled frames would pass every test that reads only the streams' shapes).
TEST_F(RecordingEndToEnd, TheRecordedPictureIsTheComposedProgramPicture) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 180;
    // Red on the left, green on the right (B, G, R, A per pixel).
    std::vector<BYTE> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const bool left = (i / 4) % kWidth < kWidth / 2;
        pixels[i] = 0x10;
        pixels[i + 1] = left ? 0x10 : 0xD0;
        pixels[i + 2] = left ? 0xD0 : 0x10;
        pixels[i + 3] = 0xFF;
    }
    const std::vector<BYTE> png = picture_test_files::EncodePng(kWidth, kHeight, pixels, true);
    const std::string picturePath = (folder.path() / "halves.png").string();
    std::ofstream(picturePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    AddItem(*scene, Utf8ToUtf16(picturePath).c_str(), SOURCE_KIND_PICTURE);

    const std::string path = (folder.path() / "picture.mp4").string();
    ASSERT_EQ(dialog.StartStream(Channel("mp4", path, u"scene=\"0\"")), S_OK);
    ComPtr<IJXMediaGraph> graph = WriterGraph();
    ASSERT_TRUE(graph);
    Record(graph.Get(), 500);
    const std::optional<haldor::render::Picture> composed =
        hooks->Composed(dialog.m_outputs.at(u"rec").composition->Id().str());
    graph.Reset();
    EXPECT_EQ(dialog.StopStream(u"rec"), S_OK);
    ASSERT_TRUE(composed.has_value());
    ASSERT_EQ(composed->width, kWidth);
    ASSERT_EQ(composed->height, kHeight);

    const std::vector<std::uint8_t> recorded = FirstRecordedPicture(path);
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
    // The composition holds both colours, and every pixel of the recording is that of the
    // composition within what a lossy codec at this rate changes.
    EXPECT_NE(composed->Row(kHeight / 2)[kWidth / 4], composed->Row(kHeight / 2)[kWidth * 3 / 4]);
    long long difference = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t expected = composed->Row(y)[x];
            const std::uint8_t* actual = &recorded[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                difference += std::abs(static_cast<int>((expected >> (8 * channel)) & 0xFF) -
                                       static_cast<int>(actual[channel]));
            }
        }
    }
    EXPECT_LT(difference / (kWidth * kHeight * 3), 12) << "mean difference per channel";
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
