// Shared by the tests of real output: a fixture whose file writers encode, with a render
// "bitmap" object as the program picture, the writer and encoder graph configurations the host
// builds for an output, and a driver that runs a graph on the manual clock until a given media
// time is written. Test code only.
#pragma once

#include <string>
#include <vector>

#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "engines/mediagraph/recording_steps_test_support.h"
#include "engines/render/render_engine.h"
#include "engines/render/render_engine_testing.h"
#include "platform/clock/clock_testing.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {

using haldor::testing::WaitUntil;

inline constexpr REFERENCE_TIME kThirtyFrames = 333333;  // frame time of 30 frames a second
inline constexpr LONG kProgramWidth = 320;
inline constexpr LONG kProgramHeight = 180;

class EncodedOutputTest : public MediaGraphTest {
protected:
    void SetUp() override {
        MediaGraphTest::SetUp();
        SetMediaGraphWriterOutput(MediaGraphWriterOutput::Encoded);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(
            CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                             reinterpret_cast<void**>(engine.GetAddressOf())),
            S_OK);
        // A program picture with something in it: a blue field with a yellow band.
        std::vector<BYTE> pixels(static_cast<std::size_t>(kProgramWidth) * kProgramHeight * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const bool band = (i / 4) % kProgramWidth < kProgramWidth / 4;
            pixels[i] = band ? 0x00 : 0xC0;
            pixels[i + 1] = band ? 0xE0 : 0x40;
            pixels[i + 2] = band ? 0xE0 : 0x10;
            pixels[i + 3] = 0xFF;
        }
        ASSERT_EQ(engine->CreateObject(u"<object id=\"program\" type=\"bitmap\"><bitmapinfoheader "
                                       u"biWidth=\"320\" biHeight=\"-180\" biBitCount=\"32\" />"
                                       u"</object>",
                                       pixels.data(), program.GetAddressOf()),
                  S_OK);
    }

    void TearDown() override {
        program.Reset();
        engine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        MediaGraphTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (folder.path() / name).string(); }

    static ComPtr<IUnknown> FrameRateConverter(REFERENCE_TIME frameTime) {
        ComPtr<IJXFrameRateConv> converter;
        EXPECT_EQ(CoCreateInstance(CLSID_JXFrameRateConverter, nullptr, CLSCTX_ALL,
                                   uuidof<IJXFrameRateConv>(),
                                   reinterpret_cast<void**>(converter.GetAddressOf())),
                  S_OK);
        converter->SetEnabled(1);
        converter->SetFrameTime(frameTime);
        return ComPtr<IUnknown>(converter.Get());
    }

    // The writer graph's configuration as the host builds it for a file or stream target.
    static std::u16string WriterConfiguration(const std::u16string& fileType,
                                              const std::u16string& target, bool fromEncoder) {
        return u"<configure><graphcontrol debuggraph=\"1\" log=\"1\" denysourcefilters=\"0\" "
               u"denyall=\"1\" /><source type=\"graphsplitter\" /><target type=\"file\" "
               u"filetype=\"" +
               fileType + u"\" file=\"" + target + u"\" /><videostream native=\"" +
               (fromEncoder ? u"1" : u"0") +
               u"\" nodec=\"1\"><params copysample=\"1\" nonblocking=\"1\" srcbuffers=\"8\" />" +
               (fromEncoder ? u"" : u"<effect id=\"JXFrameRateConv\" />") +
               u"</videostream><audiostream native=\"1\"><params copysample=\"1\" "
               u"nonblocking=\"1\" /></audiostream><params><event /></params><videocompressor>"
               u"<params bitrate=\"400000\" keyrate=\"4\" /></videocompressor><audiocompressor>"
               u"<params bitrate=\"32000\" /></audiocompressor></configure>";
    }

    // A writer graph reading the program picture (or `source`) at 30 frames a second (or one a
    // `frameTime`), built.
    ComPtr<IJXMediaGraph> WriterGraph(const std::u16string& fileType, const std::u16string& target,
                                      IRenderObject* source = nullptr,
                                      REFERENCE_TIME frameTime = kThirtyFrames) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        graph->AttachObject(u"Splitter:Source", 0, source != nullptr ? source : program.Get());
        graph->AttachObject(u"EffectUnk:JXFrameRateConv", 0, FrameRateConverter(frameTime).Get());
        EXPECT_EQ(graph->Build(WriterConfiguration(fileType, target, false).c_str()), S_OK);
        return graph;
    }

    // Runs the graph and records `ms` of the clock (RecordFor). The graph still runs
    // afterwards.
    static void RunAndRecord(IJXMediaGraph* graph, REFERENCE_TIME frameTime, ULONGLONG ms) {
        const RecordingStart start = RecordingStartOf(graph, frameTime);
        ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
        ASSERT_TRUE(RecordFor(graph, frameTime, start, ms));
    }

    // The events the writer has reported, without the reports of dropped pictures (as in
    // NextEvent).
    static std::vector<GraphEvent> Drain(IJXMediaGraph* graph) {
        std::vector<GraphEvent> events;
        GraphEvent event;
        while (graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) == S_OK) {
            if (event.code != EC_FRAMES_DROPPED) {
                events.push_back(event);
            }
        }
        return events;
    }

    // Waits for the writer to report an event and answers it. Reports of dropped pictures are
    // passed over: they come whenever the machine is too busy to keep up.
    static std::optional<GraphEvent> NextEvent(IJXMediaGraph* graph) {
        GraphEvent event;
        if (!WaitUntil([&] {
                return graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) == S_OK &&
                       event.code != EC_FRAMES_DROPPED;
            })) {
            return std::nullopt;
        }
        return event;
    }

    ManualClock clock{1000};
    ComPtr<IRenderEngine> engine;
    ComPtr<IRenderObject> program;
};

// Checks what the Parts ask of a recording: one H.264 stream of the size and rate, one AAC
// stream, and the duration within 10 %.
inline void ExpectRecording(const ProbedMedia& media, LONG width, LONG height,
                            const std::string& frameRate, double seconds) {
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_EQ(media.streams.size(), 2u) << media.output;
    const ProbedStream& video =
        media.streams[0].codecType == "video" ? media.streams[0] : media.streams[1];
    const ProbedStream& audio =
        media.streams[0].codecType == "video" ? media.streams[1] : media.streams[0];
    EXPECT_EQ(video.codecType, "video");
    EXPECT_EQ(video.codecName, "h264");
    EXPECT_EQ(video.width, width);
    EXPECT_EQ(video.height, height);
    EXPECT_EQ(video.frameRate, frameRate);
    EXPECT_EQ(audio.codecType, "audio");
    EXPECT_EQ(audio.codecName, "aac");
    EXPECT_NEAR(media.duration, seconds, seconds / 10) << media.output;
}

}  // namespace haldor::mediagraph::testing
