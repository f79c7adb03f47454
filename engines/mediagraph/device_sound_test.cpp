// Sound through the machine's devices, on the simulated endpoints and the manual clock: a file
// graph plays on the default output through the audio proxy's render device, in time with its
// clock (with its pictures, when it has any); a live audio graph's loopback-mix filters hear the
// devices at their levels and switches, at the graph's sound format, and the graph's sound is their
// mix.
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engines/companions/companion_interfaces.h"
#include "engines/companions/companions.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/media_graph_test_support.h"
#include "engines/mediagraph/recording_steps_test_support.h"
#include "engines/mediagraph/sound_output.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/simulated_endpoint_sound.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {
namespace {

constexpr char16_t kOutput[] = u"{0.0.0.00000000}.{output}";
constexpr char16_t kMicrophoneEndpoint[] = u"{0.0.1.00000000}.{microphone}";
constexpr double kDeviceClipTone = 0.125;

// A live audio graph that hears `devices` through its loopback-mix filters, at `format`
// ("rate/channels", or none).
std::u16string InputMixConfiguration(int devices, const std::u16string& format = u"") {
    std::u16string effects;
    for (int i = 0; i < devices; ++i) {
        effects += u"<effect id=\"JXFilterLoopbackMix" + std::u16string(1, u'0' + i) +
                   u"\" clsid=\"JXFilterLoopbackMix\"/>";
    }
    return u"<configure><source type=\"live\" audioclsid=\"empty\"" +
           (format.empty() ? std::u16string() : u" audioformat=\"" + format + u"\"") +
           u"/><target type=\"graphsplitter\"/><videostream native=\"0\"><params/></videostream>"
           u"<audiostream native=\"0\" capturelatency=\"100\">" +
           effects + u"<params/></audiostream></configure>";
}

class DeviceSound : public MediaGraphTest {
protected:
    void SetUp() override {
        MediaGraphTest::SetUp();
        devices::EndpointEntry output;
        output.id = kOutput;
        output.flow = devices::EndpointFlow::Render;
        output.defaultFor = {true, true, true};
        devices::EndpointEntry microphone;
        microphone.id = kMicrophoneEndpoint;
        microphone.flow = devices::EndpointFlow::Capture;
        microphone.defaultFor = {true, true, true};
        microphone.toneHz = 1000.0f;
        ASSERT_EQ(devices::AddEndpoint(output), S_OK);
        ASSERT_EQ(devices::AddEndpoint(microphone), S_OK);
        RegisterCoreAudioClasses();
        ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    }

    // The loopback-mix filter of slot `slot` of `graph`, with `device` loaded.
    static ComPtr<IUnknown> LoadedFilter(IJXMediaGraph* graph, int slot, const WCHAR* device) {
        ComPtr<IUnknown> filter;
        const std::u16string name = u"Effect:JXFilterLoopbackMix" + std::u16string(1, u'0' + slot);
        EXPECT_EQ(graph->FindPart(name.c_str(), 0, filter.GetAddressOf()), S_OK);
        ComPtr<IFileSourceFilter> source;
        EXPECT_EQ(filter.As(&source), S_OK);
        EXPECT_EQ(source->Load(device, nullptr), S_OK);
        return filter;
    }

    // The graph's sound at the clock times [from, from + frames).
    static std::vector<float> SoundOf(IJXMediaGraph* graph, LONGLONG from, LONG frames) {
        ComPtr<IZorvicAudioSampleReader> reader;
        EXPECT_EQ(graph->QueryInterface(uuidof<IZorvicAudioSampleReader>(),
                                        reinterpret_cast<void**>(reader.GetAddressOf())),
                  S_OK);
        std::vector<float> sound(static_cast<std::size_t>(frames) * 2, -1.0f);
        EXPECT_EQ(reader->ReadSamples(from, frames, sound.data()), S_OK);
        return sound;
    }

    static LONGLONG Now() { return static_cast<LONGLONG>(GetTickCount64()) * 10'000; }

    std::vector<float> PlayedAndHeard(const std::string& clip);
};

TEST_F(DeviceSound, TheInputMixHearsItsDevicesAtTheirLevelsAndFormat) {
    ManualClock clock(5000);
    ComPtr<IJXMediaGraph> mix = NewGraph();
    ASSERT_EQ(mix->Build(InputMixConfiguration(2, u"16000/1").c_str()), S_OK);
    ComPtr<IUnknown> microphone = LoadedFilter(mix.Get(), 0, u"default:1");
    LoadedFilter(mix.Get(), 1, u"default");  // nothing plays on the output: silent
    ComPtr<IAMAudioInputMixer> level;
    ASSERT_EQ(microphone.As(&level), S_OK);
    ASSERT_EQ(level->put_MixLevel(0.5), S_OK);
    const LONGLONG start = Now();
    // A graph that does not run sounds of nothing.
    ManualClock::Advance(200);
    EXPECT_EQ(SoundOf(mix.Get(), start, kMixSampleRate / 10),
              std::vector<float>(kMixSampleRate / 10 * 2, 0.0f));
    ASSERT_EQ(mix->SetText(u"state\\state", u"running"), S_OK);
    const std::vector<float> heard = SoundOf(mix.Get(), start, kMixSampleRate / 10);
    // The microphone's tone, heard at 16 kHz, on both channels at half its level.
    EXPECT_NEAR(ToneAmplitude(heard.data(), kMixSampleRate / 10, 1000.0, kMixSampleRate, 2),
                devices::kSimulatedToneAmplitude * 0.5, 0.01);
    EXPECT_NEAR(ToneAmplitude(heard.data() + 1, kMixSampleRate / 10, 1000.0, kMixSampleRate, 2),
                devices::kSimulatedToneAmplitude * 0.5, 0.01);
    // Switched off, it is not heard.
    ASSERT_EQ(level->put_Enable(FALSE), S_OK);
    ManualClock::Advance(100);
    EXPECT_EQ(SoundOf(mix.Get(), start + 2'000'000, kMixSampleRate / 20),
              std::vector<float>(kMixSampleRate / 20 * 2, 0.0f));
    ASSERT_EQ(mix->SetText(u"state\\state", u"stopped"), S_OK);
}

// Plays `clip` on the default output through the audio proxy's render device for 1.8 s of its
// clock while an input mix graph hears the output: what the mix heard of the clip's first 1.5 s.
std::vector<float> DeviceSound::PlayedAndHeard(const std::string& clip) {
    ComPtr<IJXMediaGraph> mix = NewGraph();
    EXPECT_EQ(mix->Build(InputMixConfiguration(1).c_str()), S_OK);
    LoadedFilter(mix.Get(), 0, u"default");
    EXPECT_EQ(mix->SetText(u"state\\state", u"running"), S_OK);

    ComPtr<IZorvicAudioProxy> proxy;
    EXPECT_EQ(CoCreateInstance(CLSID_ZorvicAudioProxyChannel, nullptr, CLSCTX_ALL,
                               uuidof<IZorvicAudioProxy>(),
                               reinterpret_cast<void**>(proxy.GetAddressOf())),
              S_OK);
    ComPtr<IUnknown> device;
    EXPECT_EQ(proxy->GetRenderDevice(device.GetAddressOf()), S_OK);
    ComPtr<IJXMediaGraph> file = NewGraph();
    EXPECT_EQ(file->AttachObject(u"Render:WASAPIDev", 0, device.Get()), S_OK);
    // Where a clip's pictures go; this test looks at its sound only.
    ComPtr<IUnknown> pictures(new PlainObject());
    EXPECT_EQ(file->AttachObject(u"Render:VMR9Allocator", 0, pictures.Get()), S_OK);
    EXPECT_EQ(file->Build(FileConfiguration(Utf8ToUtf16(clip),
                                            u"<target type=\"render\"><audio wasapi=\"default\"/>"
                                            u"</target>")
                              .c_str()),
              S_OK);
    EXPECT_EQ(file->SetText(u"state\\state", u"running"), S_OK);
    // The file's time 0 on the clock.
    const LONGLONG origin = Now() - GraphTimeOf(file.Get());
    // The clock runs at a quarter of real time or slower, for the decoder's thread to keep ahead
    // of it even on a busy machine (what it brings late is not played).
    EXPECT_TRUE(haldor::testing::StepTheClockUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            return Now() >= origin + 18'000'000;
        },
        1));
    std::vector<float> heard = SoundOf(mix.Get(), origin, kMixSampleRate * 3 / 2);
    EXPECT_EQ(file->SetText(u"state\\state", u"stopped"), S_OK);
    EXPECT_EQ(mix->SetText(u"state\\state", u"stopped"), S_OK);
    return heard;
}

// A file's sound is heard on the output where its clock puts it, with pictures or without (the
// time its pictures take to reach a recording is the recording's to follow).
TEST_F(DeviceSound, AFilesSoundPlaysOnTheOutputInTimeWithItsPicturesAndTheInputMixHearsIt) {
    // 440 Hz for a second, then 880 Hz for a second, coded without loss so that the change lies
    // exactly at one second.
    const std::vector<std::string> twoTones = {
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
        "-f", "lavfi", "-i", "sine=frequency=880:sample_rate=48000:duration=1"};
    const std::vector<std::string> concatenated = {
        "-filter_complex", "[0:a][1:a]concat=n=2:v=0:a=1[a]", "-map", "[a]", "-c:a", "pcm_s16le"};
    struct Case {
        const char* name;
        std::vector<std::string> pictures;  // more ffmpeg arguments: a picture stream
    };
    const Case cases[] = {
        {"two.wav", {}},
        {"two.mkv",
         {"-f", "lavfi", "-i", "testsrc2=s=64x36:r=30:d=2", "-map", "2:v", "-c:v", "ffv1"}},
    };
    for (const Case& tones : cases) {
        SCOPED_TRACE(tones.name);
        ManualClock clock(5000);
        const std::string clip = (folder.path() / tones.name).string();
        std::vector<std::string> arguments = twoTones;
        arguments.insert(arguments.end(), tones.pictures.begin(), tones.pictures.end());
        arguments.insert(arguments.end(), concatenated.begin(), concatenated.end());
        const ClipResult made = MakeClip(arguments, clip);
        ASSERT_TRUE(made.made) << made.output;

        const std::vector<float> heard = PlayedAndHeard(clip);
        // Heard at its level, both tones (the first from 0.45 s: the file's first moments may
        // come from the decoder too late to be played).
        EXPECT_NEAR(ToneAmplitude(heard.data() + kMixSampleRate * 9 / 20 * 2, kMixSampleRate / 2,
                                  440.0, kMixSampleRate, 2),
                    kDeviceClipTone, 0.01);
        EXPECT_NEAR(ToneAmplitude(heard.data() + kMixSampleRate * 2 * 6 / 5, kMixSampleRate / 4,
                                  880.0, kMixSampleRate, 2),
                    kDeviceClipTone, 0.01);
        // The 880 Hz tone starts within 5 ms of its place.
        const auto change = static_cast<std::size_t>(kMixSampleRate);
        constexpr std::size_t kWindow = kMixSampleRate / 100;
        for (std::size_t at = change - 4 * kWindow; at < change + 4 * kWindow; at += kWindow / 2) {
            const double high = ToneAmplitude(heard.data() + (at - kWindow / 2) * 2, kWindow, 880.0,
                                              kMixSampleRate, 2);
            if (at + kWindow / 2 <= change - kMixSampleRate / 200) {
                EXPECT_LT(high, kDeviceClipTone / 2) << at;
            }
            if (at >= change + kWindow / 2 + kMixSampleRate / 200) {
                EXPECT_GT(high, kDeviceClipTone / 2) << at;
            }
        }
    }
}

}  // namespace
}  // namespace haldor::mediagraph::testing
