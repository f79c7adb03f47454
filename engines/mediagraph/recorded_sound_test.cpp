// A recording's sound is what the audio object attached as "Splitter:SourceAudioGraph" sounded
// at each moment of the recording, placed in the file at that moment; without one it is silent.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/composition_test_support.h"
#include "engines/mediagraph/encoded_output_test_support.h"
#include "engines/render/video_frame_sink.h"

namespace haldor::mediagraph::testing {
namespace {

constexpr double kToneLevel = 0.5;
// The beep sounds for a tenth of a second from one second of the clock after the recording's
// start.
constexpr LONGLONG kBeepAfterMs = 1000;
constexpr LONGLONG kBeepMs = 100;

// An audio object that sounds a 440 Hz tone, and a 1 kHz beep at a fixed clock time.
class ToneSource final : public ComObject<IZorvicAudioSampleReader> {
public:
    explicit ToneSource(LONGLONG beepClockMs) : m_beepClockMs(beepClockMs) {}

    HRESULT ReadSamples(LONGLONG time, LONG frames, float* samples) override {
        const LONGLONG first = MixFrameAt(time);
        const LONGLONG beepFrom = MixFrameAt(m_beepClockMs * 10'000);
        const LONGLONG beepTo = MixFrameAt((m_beepClockMs + kBeepMs) * 10'000);
        for (LONG i = 0; i < frames; ++i) {
            const LONGLONG n = first + i;
            double value = kToneLevel * std::sin(2 * std::numbers::pi * 440.0 * n / kMixSampleRate);
            if (n >= beepFrom && n < beepTo) {
                value += 0.4 * std::sin(2 * std::numbers::pi * 1000.0 * n / kMixSampleRate);
            }
            samples[i * 2] = samples[i * 2 + 1] = static_cast<float>(value);
        }
        return S_OK;
    }

private:
    const LONGLONG m_beepClockMs;
};

// The first 5 ms window from which the 1 kHz beep sounds, in seconds; -1 when none does.
double BeepOnset(const std::vector<float>& sound) {
    constexpr std::size_t kWindow = kAnalysisRate / 200;
    for (std::size_t at = 0; at + kWindow <= sound.size(); at += kWindow / 5) {
        if (ToneAmplitude(sound.data() + at, kWindow, 1000.0, kAnalysisRate) > 0.2) {
            return static_cast<double>(at) / kAnalysisRate;
        }
    }
    return -1;
}

using RecordedSound = EncodedOutputTest;

TEST_F(RecordedSound, TheRecordingHoldsTheAudioObjectsSoundAtTheTimeItSounded) {
    const std::string path = PathOf("sound.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    // The graph's time 0 is the clock's time when it starts running, now.
    ComPtr<ToneSource> tone(new ToneSource(static_cast<LONGLONG>(GetTickCount64()) + kBeepAfterMs));
    ASSERT_EQ(graph->AttachObject(u"Splitter:SourceAudioGraph", 0, tone.Get()), S_OK);
    RunAndRecord(graph.Get(), kThirtyFrames, 3000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    graph.Reset();
    ExpectRecording(ProbeMedia(path), kProgramWidth, kProgramHeight, "30/1", 3.0);

    const std::vector<float> sound = DecodeSound(path, PathOf("sound.raw"));
    // The sound reaches the end of the recording: the part held back for late sound went in.
    ASSERT_GT(sound.size(), static_cast<std::size_t>(kAnalysisRate * 29 / 10));
    EXPECT_NEAR(
        ToneAmplitude(sound.data() + kAnalysisRate * 2, kAnalysisRate / 2, 440.0, kAnalysisRate),
        kToneLevel, 0.1);
    // The beep lies where the pictures of its clock time lie.
    EXPECT_NEAR(BeepOnset(sound), kBeepAfterMs / 1000.0, 0.01);
}

// What a killed program leaves (the file as it is while the recording runs) and what a power
// cut leaves (a finished file cut short) hold their pictures and sound where they were: the
// beep at its clock time, and the program turned white after the picture of that time.
TEST_F(RecordedSound, AKilledOrCutRecordingKeepsItsPicturesAndSoundInPlace) {
    const std::string path = PathOf("whole.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    ComPtr<ToneSource> tone(new ToneSource(static_cast<LONGLONG>(GetTickCount64()) + kBeepAfterMs));
    ASSERT_EQ(graph->AttachObject(u"Splitter:SourceAudioGraph", 0, tone.Get()), S_OK);
    const RecordingStart start = RecordingStartOf(graph.Get(), kThirtyFrames);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_TRUE(RecordFor(graph.Get(), kThirtyFrames, start, kBeepAfterMs));
    // The picture of the beep's time is taken: the next one is the first white one.
    const std::vector<BYTE> white(static_cast<std::size_t>(kProgramWidth) * kProgramHeight * 4,
                                  0xFF);
    ASSERT_EQ(program->Update(u"<object id=\"program\" type=\"bitmap\"><bitmapinfoheader "
                              u"biWidth=\"320\" biHeight=\"-180\" biBitCount=\"32\" />"
                              u"</object>",
                              white.data()),
              S_OK);
    constexpr double kFirstWhiteSeconds = (kBeepAfterMs / 1000.0) + 1.0 / 30;
    // The writer's file goes on in fragments of a second or so, each written once the next
    // begins: by now two seconds or more are in it.
    ASSERT_TRUE(RecordFor(graph.Get(), kThirtyFrames, start, 2500));
    const std::string killed = PathOf("killed.mp4");
    std::filesystem::copy_file(path, killed);
    ASSERT_TRUE(RecordFor(graph.Get(), kThirtyFrames, start, 1500));
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    graph.Reset();

    const std::string cut = PathOf("cut.mp4");
    const std::uintmax_t size = std::filesystem::file_size(path);
    std::filesystem::copy_file(path, cut);
    std::filesystem::resize_file(cut, size * 7 / 10);
    for (const std::string& file : {killed, cut, path}) {
        SCOPED_TRACE(file);
        const std::vector<float> sound = DecodeSound(file, PathOf("left.raw"));
        // Well past the beep and the first white pictures.
        EXPECT_GT(sound.size(), static_cast<std::size_t>(kAnalysisRate * 3 / 2));
        EXPECT_NEAR(BeepOnset(sound), kBeepAfterMs / 1000.0, 0.01);
        const std::vector<double> whiteFrom =
            BrightOnsets(DecodePictures(file, PathOf("left.rgb"), 30, 8, 8), 30, 0.0);
        ASSERT_EQ(whiteFrom.size(), 1u) << ::testing::PrintToString(whiteFrom);
        EXPECT_NEAR(whiteFrom.front(), kFirstWhiteSeconds, 0.5 / 30);
    }
}

// Pictures whose frames reach the recording late (here each new frame arrives 25 ms before the
// period it is first written for) have their sound heard that much later, so that a source is
// heard with the pictures that show it.
TEST_F(RecordedSound, TheSoundIsHeardAsLateAsThePicturesReachTheRecording) {
    constexpr LONGLONG kFrameLeadMs = 25;
    ComPtr<IRenderObject> camera;
    ASSERT_EQ(engine->CreateObject(u"<object id=\"camera\" type=\"video\"><bitmapinfoheader/>"
                                   u"</object>",
                                   nullptr, camera.GetAddressOf()),
              S_OK);
    ComPtr<IVideoFrameSink> frames;
    ASSERT_EQ(camera->QueryInterface(uuidof<IVideoFrameSink>(),
                                     reinterpret_cast<void**>(frames.GetAddressOf())),
              S_OK);
    ASSERT_EQ(frames->StartStream(kProgramWidth, kProgramHeight), S_OK);
    std::vector<BYTE> frame(static_cast<std::size_t>(kProgramWidth) * kProgramHeight * 4, 0x40);
    ComPtr<IRenderObject> composition =
        CompositionShowing(*engine, u"camera", kProgramWidth, kProgramHeight);
    LONGLONG composed = 0;  // read, the composition is composed with every frame
    ASSERT_EQ(composition->GetInt64(u"stats\\frames", &composed), S_OK);

    const std::string path = PathOf("late.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path), composition.Get());
    ComPtr<ToneSource> tone(new ToneSource(static_cast<LONGLONG>(GetTickCount64()) + kBeepAfterMs));
    ASSERT_EQ(graph->AttachObject(u"Splitter:SourceAudioGraph", 0, tone.Get()), S_OK);
    const RecordingStart start = RecordingStartOf(graph.Get(), kThirtyFrames);
    ASSERT_EQ(graph->SetText(u"state\\state", u"running"), S_OK);
    const ULONGLONG origin = GetTickCount64();
    for (LONGLONG period = 1; period <= 60; ++period) {
        // A new frame, composed, shortly before the period's start.
        const auto due = static_cast<ULONGLONG>((period * kThirtyFrames + 9'999) / 10'000);
        const auto frameAt = static_cast<LONGLONG>(origin + due) - kFrameLeadMs;
        ASSERT_TRUE(RecordFor(graph.Get(), kThirtyFrames, start,
                              static_cast<ULONGLONG>(std::max<LONGLONG>(
                                  frameAt - static_cast<LONGLONG>(GetTickCount64()), 0))));
        frame[0] = static_cast<BYTE>(period);
        ASSERT_EQ(frames->DeliverFrame(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
        ASSERT_EQ(engine->RenderFrame(0), S_OK);
        ASSERT_TRUE(RecordFor(graph.Get(), kThirtyFrames, start, kFrameLeadMs));
    }
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    graph.Reset();

    const std::vector<float> sound = DecodeSound(path, PathOf("late.raw"));
    EXPECT_NEAR(BeepOnset(sound), (kBeepAfterMs + kFrameLeadMs) / 1000.0, 0.01);
}

TEST_F(RecordedSound, ARecordingWithoutAnAudioObjectIsSilent) {
    const std::string path = PathOf("silent.mp4");
    ComPtr<IJXMediaGraph> graph = WriterGraph(u"unk\\mp4", Utf8ToUtf16(path));
    RunAndRecord(graph.Get(), kThirtyFrames, 1000);
    ASSERT_EQ(graph->SetText(u"state\\state", u"stopped"), S_OK);
    graph.Reset();
    const std::vector<float> sound = DecodeSound(path, PathOf("silent.raw"));
    ASSERT_FALSE(sound.empty());
    for (float sample : sound) {
        ASSERT_LT(std::fabs(sample), 1e-4f);
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
