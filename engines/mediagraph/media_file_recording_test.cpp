// A media file played into a recording through the engines, as the host wires them: the file's
// graph shows its pictures in a render object and plays its sound into the system-audio
// companion's endpoint; the companion's stream becomes an audio engine object of a final mix
// (what the host's callback does); a writer graph records the render object and the final mix.
// The recording keeps the file's pictures and sound together: a flash and a beep that start at
// the same instant of the file start within 40 ms of each other in the recording, over 30 s.
#include <mutex>

#include "engines/audio/audio_engine.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "engines/companions/system_audio_interfaces.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/encoded_output_test_support.h"
#include "engines/render/video_frame_sink.h"
#include "platform/com/task_mem.h"

namespace haldor::mediagraph::testing {
namespace {

constexpr int kFlashClipSeconds = 30;
constexpr int kFlashEverySeconds = 5;
constexpr double kSyncLimitSeconds = 0.040;
constexpr double kFlashClipToneLevel =
    0.1;  // the clip's 440 Hz under the beeps: 0.8 of ffmpeg's 1/8

// What the host's callback does with the companion's streams, for one stream: an audio engine
// object "stream" fed with the stream's sound.
class StreamIntoEngine final : public ComObject<IMMAudioRenderCallback2> {
public:
    explicit StreamIntoEngine(IZorvicAudioEngine* engine) : m_engine(engine) {}

    HRESULT OnAudioData(IAudioClient*, IZorvicAudioCaptureBuffer* buffer) override {
        const BYTE* data = nullptr;
        UINT bytes = 0;
        buffer->GetData(&data);
        buffer->GetByteLength(&bytes);
        std::lock_guard lock(m_lock);
        return m_sink ? m_sink->Push(data, bytes) : E_UNEXPECTED;
    }
    HRESULT SetStreamEnabled(IAudioClient*, BOOL) override { return S_OK; }
    HRESULT OnStreamFormat(IAudioClient*, const WAVEFORMATEX*) override { return S_OK; }
    HRESULT OnStreamVolume(IAudioClient*, const float*, UINT) override { return S_OK; }
    HRESULT OnStreamCreated(IAudioClient* stream) override {
        WAVEFORMATEX* format = nullptr;
        HRESULT hr = stream->GetMixFormat(&format);
        ComPtr<Source> source(new Source);
        ComPtr<IZorvicAudioObject> object;
        if (SUCCEEDED(hr)) {
            hr = m_engine->CreateObject(u"<object id=\"stream\" source=\"custom\" />", source.Get(),
                                        object.GetAddressOf());
        }
        if (SUCCEEDED(hr)) {
            hr = source->sink->Start(format);
        }
        CoTaskMemFree(format);
        std::lock_guard lock(m_lock);
        m_object = object;
        m_sink = source->sink;
        return hr;
    }
    HRESULT OnStreamDestroyed(IAudioClient*) override {
        std::lock_guard lock(m_lock);
        m_sink.Reset();
        m_object.Reset();
        return S_OK;
    }

private:
    struct Source final : ComObject<IZorvicAudioEnginePushSource> {
        HRESULT SetSink(IZorvicAudioEngineSink* given) override {
            sink = given;
            return S_OK;
        }
        HRESULT GetSink(IZorvicAudioEngineSink** out) override {
            *out = sink.Get();
            if (*out != nullptr) {
                (*out)->AddRef();
            }
            return S_OK;
        }
        ComPtr<IZorvicAudioEngineSink> sink;
    };

    IZorvicAudioEngine* m_engine;
    std::mutex m_lock;
    ComPtr<IZorvicAudioObject> m_object;
    ComPtr<IZorvicAudioEngineSink> m_sink;
};

class MediaFileRecording : public EncodedOutputTest {
protected:
    void SetUp() override {
        EncodedOutputTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicAudioEngine>(),
                                   reinterpret_cast<void**>(audio.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicSystemAudioCapture, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicSystemAudioCapture>(),
                                   reinterpret_cast<void**>(capture.GetAddressOf())),
                  S_OK);
        bridge = new StreamIntoEngine(audio.Get());
        ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
        ASSERT_EQ(capture.As(&registration), S_OK);
        ASSERT_EQ(registration->RegisterCallback(bridge.Get()), S_OK);
        WAVEFORMATEX format{WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 384000, 8, 32, 0};
        ASSERT_EQ(capture->Start(&format), S_OK);
        ASSERT_EQ(audio->CreateObject(u"<object id=\"final\" source=\"mix\">"
                                      u"<object id=\"stream\" level=\"1\" enable=\"1\" /></object>",
                                      nullptr, finalMix.GetAddressOf()),
                  S_OK);
        ASSERT_EQ(engine->CreateObject(u"<object id=\"clip\" type=\"video\"><bitmapinfoheader/>"
                                       u"</object>",
                                       nullptr, video.GetAddressOf()),
                  S_OK);
    }

    void TearDown() override {
        video.Reset();
        finalMix.Reset();
        if (capture) {
            ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
            capture.As(&registration);
            registration->RegisterCallback(nullptr);
        }
        capture.Reset();
        bridge.Reset();
        audio.Reset();
        EncodedOutputTest::TearDown();
    }

    // Black with a white flash, and a 1 kHz beep over a quiet 440 Hz tone, for the first tenth
    // of a second of every five.
    std::u16string MakeFlashAndBeepClip() {
        const std::string path = PathOf("flash.mp4");
        const ClipResult clip =
            MakeClip({"-f",
                      "lavfi",
                      "-i",
                      "color=c=black:s=160x90:r=30:d=30",
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=f=1000:sample_rate=48000:d=30",
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=f=440:sample_rate=48000:d=30",
                      "-filter_complex",
                      "[0:v]drawbox=c=white:t=fill:enable='lt(mod(t,5),0.1)'[v];"
                      "[1:a]volume=0:enable='gte(mod(t,5),0.1)'[b];[2:a]volume=0.8[t];"
                      "[b][t]amix=inputs=2:normalize=0[a]",
                      "-map",
                      "[v]",
                      "-map",
                      "[a]",
                      "-c:v",
                      "libx264",
                      "-preset",
                      "ultrafast",
                      "-g",
                      "30",
                      "-c:a",
                      "aac",
                      "-b:a",
                      "128k"},
                     path);
        EXPECT_TRUE(clip.made) << clip.output;
        return Utf8ToUtf16(path);
    }

    std::optional<companions_testing::SystemAudioHooks> CaptureHooks() {
        return companions_testing::SystemAudioHooks::Of(capture.Get());
    }

    ComPtr<IZorvicAudioEngine> audio;
    ComPtr<IZorvicSystemAudioCapture> capture;
    ComPtr<StreamIntoEngine> bridge;
    ComPtr<IZorvicAudioObject> finalMix;
    ComPtr<IRenderObject> video;
};

TEST_F(MediaFileRecording, AFilesPicturesAndSoundStayTogetherInTheRecording) {
    const std::u16string clip = MakeFlashAndBeepClip();
    ComPtr<IMMDeviceCollection> devices;
    ASSERT_EQ(capture.As(&devices), S_OK);
    ComPtr<IMMDevice> endpoint;
    ASSERT_EQ(devices->Item(0, endpoint.GetAddressOf()), S_OK);
    ComPtr<IVideoFrameSink> frames;
    ASSERT_EQ(video->QueryInterface(uuidof<IVideoFrameSink>(),
                                    reinterpret_cast<void**>(frames.GetAddressOf())),
              S_OK);
    ComPtr<IJXMediaGraph> source = NewGraph();
    ASSERT_EQ(source->AttachObject(u"Render:VMR9Allocator", 0, frames.Get()), S_OK);
    ASSERT_EQ(source->AttachObject(u"Render:WASAPIDev", 0, endpoint.Get()), S_OK);
    ASSERT_EQ(source->Build(FileConfiguration(clip, u"<target type=\"render\" />").c_str()), S_OK);

    const std::string path = PathOf("recording.mp4");
    ComPtr<IJXMediaGraph> writer = NewGraph();
    writer->AttachObject(u"Splitter:Source", 0, video.Get());
    writer->AttachObject(u"Splitter:SourceAudioGraph", 0, finalMix.Get());
    writer->AttachObject(u"EffectUnk:JXFrameRateConv", 0, FrameRateConverter(kThirtyFrames).Get());
    ASSERT_EQ(writer->Build(WriterConfiguration(u"unk\\mp4", Utf8ToUtf16(path), false).c_str()),
              S_OK);

    ASSERT_EQ(source->SetText(u"state\\state", u"running"), S_OK);
    ASSERT_EQ(writer->SetText(u"state\\state", u"running"), S_OK);
    // The clock moves in small steps, each once both graphs wait for it, the writer has written
    // what it was given and the companion has handed on every buffer, so that every picture and
    // every buffer is where the time says however busy the machine is.
    constexpr ULONGLONG kStepMs = 10;
    media_graph_testing::MediaGraphHooks writerHooks = Hooks(writer.Get());
    std::optional<companions_testing::SystemAudioHooks> captureHooks = CaptureHooks();
    ASSERT_TRUE(captureHooks);
    for (ULONGLONG ms = 0; ms < kFlashClipSeconds * 1000; ms += kStepMs) {
        ASSERT_TRUE(WaitUntil([&] {
            return writerHooks.WriterIdle() && ManualClock::PendingWaitCount() >= 2;
        })) << ms;
        ASSERT_TRUE(captureHooks->WaitUntilDelivered());
        ManualClock::Advance(kStepMs);
    }
    ASSERT_EQ(writer->SetText(u"state\\state", u"stopped"), S_OK);
    writer.Reset();
    source.Reset();

    // One H.264 and one AAC stream, as long as the clip.
    const ProbedMedia media = ProbeMedia(path);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_EQ(media.streams.size(), 2u) << media.output;
    EXPECT_EQ(media.streams[0].codecName, "h264");
    EXPECT_EQ(media.streams[1].codecName, "aac");
    EXPECT_NEAR(media.duration, kFlashClipSeconds, 0.5);
    const std::vector<float> sound = DecodeSound(path, PathOf("recording.raw"));
    ASSERT_GT(sound.size(), static_cast<std::size_t>(kAnalysisRate * 2));
    // The file's tone is there at its level (the beeps aside).
    EXPECT_NEAR(
        ToneAmplitude(sound.data() + kAnalysisRate * 2, kAnalysisRate, 440.0, kAnalysisRate),
        kFlashClipToneLevel, 0.03);
    // After the first second: the beeps at half their level (an eighth of full scale).
    const std::vector<double> flashes =
        BrightOnsets(DecodePictures(path, PathOf("recording.rgb"), 30, 8, 8), 30, 1.0);
    const std::vector<double> beeps = ToneOnsets(sound, 1000.0, 0.06, 1.0);
    ASSERT_EQ(flashes.size(), static_cast<std::size_t>(kFlashClipSeconds / kFlashEverySeconds - 1))
        << ::testing::PrintToString(flashes);
    ASSERT_EQ(beeps.size(), flashes.size()) << ::testing::PrintToString(beeps);
    for (std::size_t i = 0; i < flashes.size(); ++i) {
        EXPECT_NEAR(beeps[i], flashes[i], kSyncLimitSeconds)
            << "flash " << i << ::testing::PrintToString(beeps);
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
