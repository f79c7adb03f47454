// A replay buffer: a graph that renders the program through two stream delays keeps the last of
// its encoded pictures and sound, and a graph of its own writes them into an MP4 file, as the
// host's "StreamDump" runs it. The graphs run on the manual clock; the files are decoded.
#include <filesystem>

#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/mediagraph/encoded_output_test_support.h"
#include "engines/mediagraph/host_filters.h"
#include "platform/clock/clock_test_support.h"

namespace haldor::mediagraph::testing {
namespace {

constexpr REFERENCE_TIME kReplaySecond = 10000000;

class StreamDump : public EncodedOutputTest {
protected:
    void TearDown() override {
        videoDelay.Reset();
        audioDelay.Reset();
        EncodedOutputTest::TearDown();
    }

    // A stream delay keeping `delay` (100 ns), as the host configures it.
    static ComPtr<IUnknown> StreamDelay(REFERENCE_TIME delay) {
        ComPtr<IJXEffectSettings> settings;
        EXPECT_EQ(
            CoCreateInstance(CLSID_JXStreamDelay, nullptr, CLSCTX_ALL, uuidof<IJXEffectSettings>(),
                             reinterpret_cast<void**>(settings.GetAddressOf())),
            S_OK);
        const std::u16string text =
            u"<configuration enable=\"1\" delay=\"" + Utf8ToUtf16(std::to_string(delay)) + u"\" />";
        EXPECT_EQ(settings->Configure(text.c_str()), S_OK);
        return ComPtr<IUnknown>(settings.Get());
    }

    // A picture of one colour (blue, green, red), of the program's size.
    ComPtr<IRenderObject> Solid(BYTE blue, BYTE green, BYTE red) {
        std::vector<BYTE> pixels(static_cast<std::size_t>(kProgramWidth) * kProgramHeight * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = blue;
            pixels[i + 1] = green;
            pixels[i + 2] = red;
            pixels[i + 3] = 0xFF;
        }
        ComPtr<IRenderObject> object;
        const std::u16string xml = u"<object id=\"solid" + Utf8ToUtf16(std::to_string(++solids)) +
                                   u"\" type=\"bitmap\"><bitmapinfoheader biWidth=\"320\" "
                                   u"biHeight=\"-180\" biBitCount=\"32\" /></object>";
        EXPECT_EQ(engine->CreateObject(xml.c_str(), pixels.data(), object.GetAddressOf()), S_OK);
        return object;
    }

    // The replay's writer graph: it renders the picture `source` through the delays, a key
    // frame a second.
    ComPtr<IJXMediaGraph> ReplayGraph(IRenderObject* source) {
        ComPtr<IJXMediaGraph> graph = NewGraph();
        graph->AttachObject(u"Splitter:Source", 0, source);
        graph->AttachObject(u"EffectUnk:JXFrameRateConv", 0,
                            FrameRateConverter(kThirtyFrames).Get());
        // Where the replay's players would show what it renders.
        const ComPtr<IRenderObject> rendered = Solid(0, 0, 0);
        graph->AttachObject(u"Render:VMR9Allocator", 0, rendered.Get());
        graph->AttachObject(u"EffectUnk:JXStreamDelayVideo", 0, videoDelay.Get());
        graph->AttachObject(u"EffectUnk:JXStreamDelayAudio", 0, audioDelay.Get());
        EXPECT_EQ(
            graph->Build(
                u"<configure><graphcontrol debuggraph=\"1\" log=\"0\" denysourcefilters=\"0\" "
                u"denyall=\"1\" /><source type=\"graphsplitter\" /><target type=\"render\" "
                u"video=\"1\" audio=\"1\" /><videostream native=\"0\"><effect "
                u"id=\"JXFrameRateConv\" /><effect id=\"JXStreamDelayVideo\" /></videostream>"
                u"<audiostream native=\"0\"><effect id=\"JXStreamDelayAudio\" /></audiostream>"
                u"<params><event /></params><videocompressor><params bitrate=\"400000\" "
                u"keyrate=\"1\" /></videocompressor><audiocompressor><params bitrate=\"32000\" "
                u"/></audiocompressor></configure>"),
            S_OK);
        return graph;
    }

    // Writes what the delays hold into `path` as the host does: a graph reading their dump
    // sources, running until it reports its end. The end event's code and result.
    GraphEvent Dump(const std::string& path) {
        ComPtr<IUnknown> sources[2];
        const ComPtr<IUnknown>* delays[] = {&videoDelay, &audioDelay};
        for (std::size_t i = 0; i < 2; ++i) {
            ComPtr<IJXStreamDelayControl> control;
            EXPECT_EQ(delays[i]->As(&control), S_OK);
            EXPECT_EQ(control->GetDumpSource(sources[i].GetAddressOf()), S_OK);
        }
        ComPtr<IJXMediaGraph> graph = NewGraph();
        graph->AttachObject(u"Splitter:SourceVideoGraph", 0, sources[0].Get());
        graph->AttachObject(u"Splitter:SourceAudioGraph", 0, sources[1].Get());
        const std::u16string configuration =
            u"<configure><graphcontrol debuggraph=\"1\" log=\"0\" denysourcefilters=\"0\" "
            u"denyall=\"1\" /><source type=\"graphsplitter\" /><target type=\"file\" "
            u"filetype=\"unk\\mp4\" file=\"" +
            Utf8ToUtf16(path) +
            u"\" /><videostream native=\"1\" /><audiostream native=\"1\" /><params />"
            u"<videocompressor /><audiocompressor format=\"48000/2\" /></configure>";
        EXPECT_EQ(graph->Build(configuration.c_str()), S_OK);
        EXPECT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
        for (const ComPtr<IUnknown>& source : sources) {
            ComPtr<IJXStreamDumpSource> dump;
            EXPECT_EQ(source.As(&dump), S_OK);
            EXPECT_EQ(dump->StartDump(), S_OK);
        }
        GraphEvent end{};
        EXPECT_TRUE(haldor::testing::StepTheClockUntil(
            [&] {
                GraphEvent event;
                while (graph->GetNextEvent(&event.code, &event.param1, &event.param2, 0) == S_OK) {
                    if (event.code == EC_COMPLETE || event.code == EC_ERRORABORT) {
                        end = event;
                        return true;
                    }
                }
                return false;
            },
            10));
        graph->SetText(u"state\\state", u"stopped");
        return end;
    }

    // The brightness of a colour channel (0 red, 1 green, 2 blue) in the middle of a picture.
    static int ChannelAtCentre(const RgbPicture& picture, int width, int height, int channel) {
        const std::size_t centre =
            (static_cast<std::size_t>(height / 2) * width + static_cast<std::size_t>(width / 2)) *
            3;
        return picture[centre + static_cast<std::size_t>(channel)];
    }

    int solids = 0;
    ComPtr<IUnknown> videoDelay;
    ComPtr<IUnknown> audioDelay;
};

// What is saved is the end of what was recorded, from a key frame on: the last `delay` (up to a
// key-frame interval more), or all of it when less was recorded. Blue is recorded for 2.5 s, then
// red, a key frame a second; a save after 5 s with 2.5 s of delay starts blue (at 2 s) and ends
// red, one with 1.5 s is red alone (from 3 s), and a save after 2 s holds those 2 s.
TEST_F(StreamDump, ASaveHoldsTheLastDelayOfTheRecordingAsAPlayableMp4) {
    struct Case {
        const char* what;
        REFERENCE_TIME delay;
        ULONGLONG blueMs;
        ULONGLONG redMs;
        double minSeconds;
        double maxSeconds;
        bool startsBlue;
    };
    const Case cases[] = {
        {"blue then red", kReplaySecond * 5 / 2, 2500, 2500, 2.5, 3.6, true},
        {"red alone", kReplaySecond * 3 / 2, 2500, 2500, 1.5, 2.6, false},
        {"shorter than the delay", kReplaySecond * 10, 2000, 0, 1.8, 2.2, true},
    };
    const ComPtr<IRenderObject> blue = Solid(0xE0, 0x20, 0x10);
    const ComPtr<IRenderObject> red = Solid(0x10, 0x20, 0xE0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        videoDelay = StreamDelay(c.delay);
        audioDelay = StreamDelay(c.delay);
        ComPtr<IJXMediaGraph> replay = ReplayGraph(blue.Get());
        RunAndRecord(replay.Get(), kThirtyFrames, c.blueMs);
        if (c.redMs > 0) {
            // The host switches a running output's picture so.
            replay->AttachObject(u"Splitter:SourceVideoGraph", 0, red.Get());
            ASSERT_TRUE(RecordFor(replay.Get(), kThirtyFrames,
                                  RecordingStartOf(replay.Get(), kThirtyFrames), c.redMs));
        }
        ASSERT_TRUE(WaitUntil([&] { return Hooks(replay.Get()).WriterIdle(); }));

        const std::string path = PathOf("replay.mp4");
        const GraphEvent end = Dump(path);
        EXPECT_EQ(end.code, EC_COMPLETE);
        const ProbedMedia media = ProbeMedia(path);
        ASSERT_TRUE(media.readable) << media.output;
        ASSERT_EQ(media.streams.size(), 2u) << media.output;
        EXPECT_GE(media.duration, c.minSeconds) << media.output;
        EXPECT_LE(media.duration, c.maxSeconds) << media.output;
        const std::vector<int> keyFrames = KeyFrames(path);
        ASSERT_FALSE(keyFrames.empty());
        EXPECT_EQ(keyFrames.front(), 0);

        const std::vector<RgbPicture> pictures =
            DecodePictures(path, PathOf("replay.rgb"), 10, 32, 18);
        ASSERT_GE(pictures.size(), 10u);
        const RgbPicture& first = pictures.front();
        const RgbPicture& last = pictures.back();
        EXPECT_EQ(ChannelAtCentre(first, 32, 18, 2) > 0x80, c.startsBlue);
        EXPECT_EQ(ChannelAtCentre(first, 32, 18, 0) > 0x80, !c.startsBlue);
        EXPECT_EQ(ChannelAtCentre(last, 32, 18, 0) > 0x80, c.redMs > 0);
        replay->SetText(u"state\\state", u"stopped");
        std::filesystem::remove(path);
    }
}

// A save before anything was kept fails and leaves no file: it is not a save.
TEST_F(StreamDump, ASaveOfAnEmptyDelayFailsAndWritesNothing) {
    videoDelay = StreamDelay(kReplaySecond);
    audioDelay = StreamDelay(kReplaySecond);
    const std::string path = PathOf("empty.mp4");
    const GraphEvent end = Dump(path);
    EXPECT_EQ(end.code, EC_ERRORABORT);
    EXPECT_EQ(static_cast<HRESULT>(end.param1), HRESULT_FROM_WIN32(ERROR_NO_DATA));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace haldor::mediagraph::testing
