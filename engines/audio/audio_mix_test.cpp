// The engine's sound: pushed streams placed in time, captured devices, and mixes at their levels,
// read out the way a recording graph reads the final mix.
#include <cmath>
#include <cstring>
#include <numbers>

#include "engines/audio/audio_engine_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/coreaudio/simulated_endpoint_sound.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::audio::testing {
namespace {

constexpr ULONGLONG kStartMs = 10'000;
constexpr LONGLONG kUnitsPerMs = 10'000;
constexpr LONG kTenMsFrames = kMixSampleRate / 100;

class AudioMixTest : public AudioEngineTest {
protected:
    void SetUp() override {
        clock.emplace(kStartMs);
        AudioEngineTest::SetUp();
    }
    void TearDown() override {
        AudioEngineTest::TearDown();
        clock.reset();
    }

    static LONGLONG Now() { return static_cast<LONGLONG>(GetTickCount64()) * kUnitsPerMs; }

    std::vector<float> Read(IZorvicAudioObject* object, LONGLONG time, LONG frames) {
        ComPtr<IZorvicAudioSampleReader> reader;
        EXPECT_EQ(object->QueryInterface(uuidof<IZorvicAudioSampleReader>(),
                                         reinterpret_cast<void**>(reader.GetAddressOf())),
                  S_OK);
        std::vector<float> samples(static_cast<std::size_t>(frames) * 2, -9.0f);
        EXPECT_EQ(reader->ReadSamples(time, frames, samples.data()), S_OK);
        return samples;
    }

    // A custom object and the sink its push source was given, started with `format`.
    struct Custom {
        ComPtr<RecordingPushSource> source{new RecordingPushSource};
        ComPtr<IZorvicAudioObject> object;
        ComPtr<IZorvicAudioEngineSink> sink;
    };
    Custom MakeCustom(const std::u16string& id, const WAVEFORMATEX& format,
                      const std::u16string& volume = u"1") {
        Custom custom;
        custom.object = Create(u"<object id=\"" + id +
                                   u"\" source=\"custom\"><effect id=\"volume\" name=\"volume\" "
                                   u"config=\"volume:" +
                                   volume + u"&amp;enable:1\"/></object>",
                               custom.source.Get());
        custom.sink = custom.source->Sink();
        EXPECT_TRUE(custom.sink);
        if (custom.sink) {
            EXPECT_EQ(custom.sink->Start(&format), S_OK);
        }
        return custom;
    }

    static void Push(IZorvicAudioEngineSink* sink, const std::vector<float>& samples) {
        ASSERT_EQ(sink->Push(reinterpret_cast<const BYTE*>(samples.data()),
                             static_cast<ULONG>(samples.size() * sizeof(float))),
                  S_OK);
    }

    static void SetTone(const char16_t* endpoint, float hz) {
        ASSERT_EQ(devices::WithEndpoint(endpoint,
                                        [hz](devices::EndpointEntry& entry) {
                                            entry.toneHz = hz;
                                            return S_OK;
                                        }),
                  S_OK);
    }

    std::optional<ManualClock> clock;
};

// Stereo frames: left `base + i`, right `-(base + i)`, in thousandths.
std::vector<float> Ramp(int base, LONG frames) {
    std::vector<float> samples;
    for (LONG i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(base + i) / 1000.0f);
        samples.push_back(-static_cast<float>(base + i) / 1000.0f);
    }
    return samples;
}

std::vector<float> Scaled(std::vector<float> samples, float gain) {
    for (float& sample : samples) {
        sample *= gain;
    }
    return samples;
}

TEST_F(AudioMixTest, PushedSoundIsHeardWhereItPlayedAtTheObjectsVolume) {
    Custom custom = MakeCustom(u"stream", FloatFormat(2), u"0.5");
    // A stream's first buffer has just played when it arrives.
    Push(custom.sink.Get(), Ramp(0, kTenMsFrames));
    const LONGLONG firstStart = Now() - 10 * kUnitsPerMs;
    EXPECT_EQ(Read(custom.object.Get(), firstStart, kTenMsFrames),
              Scaled(Ramp(0, kTenMsFrames), 0.5f));
    // The next buffer follows it, even when it comes a little early or late.
    ManualClock::Advance(13);
    Push(custom.sink.Get(), Ramp(1000, kTenMsFrames));
    EXPECT_EQ(Read(custom.object.Get(), firstStart + 10 * kUnitsPerMs, kTenMsFrames),
              Scaled(Ramp(1000, kTenMsFrames), 0.5f));
    // After a pause the stream is placed afresh; the time between is silent.
    ManualClock::Advance(1000);
    Push(custom.sink.Get(), Ramp(2000, kTenMsFrames));
    EXPECT_EQ(Read(custom.object.Get(), Now() - 10 * kUnitsPerMs, kTenMsFrames),
              Scaled(Ramp(2000, kTenMsFrames), 0.5f));
    EXPECT_EQ(Read(custom.object.Get(), Now() - 500 * kUnitsPerMs, kTenMsFrames),
              std::vector<float>(kTenMsFrames * 2, 0.0f));
}

TEST_F(AudioMixTest, MonoSoundsOnBothChannelsAndBrokenSamplesAreSilent) {
    Custom custom = MakeCustom(u"mono", FloatFormat(1));
    Push(custom.sink.Get(), {0.25f, std::nanf(""), -0.5f});
    EXPECT_EQ(Read(custom.object.Get(), Now() - MixFrameTime(3), 3),
              (std::vector<float>{0.25f, 0.25f, 0.0f, 0.0f, -0.5f, -0.5f}));
}

TEST_F(AudioMixTest, SoundAtAnotherRateIsCountedButNotHeard) {
    Custom custom = MakeCustom(u"slow", FloatFormat(2, 44100));
    Push(custom.sink.Get(), Ramp(1, 441));
    EXPECT_EQ(hooks->PushedBytes(u"slow"), 441u * 8);
    EXPECT_EQ(Read(custom.object.Get(), Now() - 10 * kUnitsPerMs, kTenMsFrames),
              std::vector<float>(kTenMsFrames * 2, 0.0f));
}

// A capture endpoint is heard from the object's making on, where it sounded: the simulated
// microphone's catalogue tone.
TEST_F(AudioMixTest, ACaptureEndpointIsHeardWhereItSounded) {
    SetTone(kMicrophoneEndpoint, 1000.0f);
    ASSERT_EQ(devices::SetDefaultEndpoint(kMicrophoneEndpoint, 0), S_OK);
    const LONGLONG time = Now();
    ComPtr<IZorvicAudioObject> byId =
        Create(u"<object id=\"mic\" source=\"" + std::u16string(kMicrophoneEndpoint) + u"\"/>");
    ComPtr<IZorvicAudioObject> byDefault = Create(MicrophoneDescription(u"1"));
    ManualClock::Advance(20);
    const std::vector<float> samples = Read(byId.Get(), time, kTenMsFrames);
    const LONGLONG first = MixFrameAt(time);
    for (LONG i = 0; i < kTenMsFrames; ++i) {
        const double phase =
            2.0 * std::numbers::pi * 1000.0 * static_cast<double>(first + i) / kMixSampleRate;
        ASSERT_NEAR(samples[i * 2], devices::kSimulatedToneAmplitude * std::sin(phase), 1e-5) << i;
        ASSERT_EQ(samples[i * 2 + 1], samples[i * 2]);
    }
    // The default capture endpoint is the same microphone.
    EXPECT_EQ(Read(byDefault.Get(), time, kTenMsFrames), samples);
    // Before its making nothing was heard.
    EXPECT_EQ(Read(byId.Get(), time - 10 * kUnitsPerMs, kTenMsFrames),
              std::vector<float>(kTenMsFrames * 2, 0.0f));
}

TEST_F(AudioMixTest, SourcesWithoutSoundAreSilent) {
    SetTone(kMicrophoneEndpoint, 0.0f);
    ASSERT_EQ(devices::SetDefaultEndpoint(kMicrophoneEndpoint, 0), S_OK);
    for (const char16_t* source : {u"default", u"pid:42", kMicrophoneEndpoint, u"default:1"}) {
        const LONGLONG time = Now();
        ComPtr<IZorvicAudioObject> object =
            Create(u"<object id=\"quiet\" source=\"" + std::u16string(source) + u"\"/>");
        ManualClock::Advance(10);
        EXPECT_EQ(Read(object.Get(), time, 64), std::vector<float>(128, 0.0f))
            << std::string(source, source + std::char_traits<char16_t>::length(source));
    }
}

// "default" hears what the default render endpoint plays, where it played, whoever played it.
TEST_F(AudioMixTest, TheDefaultOutputsLoopbackIsHeardWhereItPlayed) {
    devices::EndpointEntry speakers;
    speakers.id = u"{0.0.0.00000000}.{speakers}";
    speakers.flow = devices::EndpointFlow::Render;
    speakers.defaultFor = {true, true, true};
    ASSERT_EQ(devices::AddEndpoint(speakers), S_OK);
    const LONGLONG time = Now();
    ComPtr<IZorvicAudioObject> loopback = Create(
        u"<object id=\"speakers\" source=\"default\"><effect id=\"volume\" "
        u"name=\"volume\" config=\"volume:0.5&amp;enable:1\"/></object>");

    ComPtr<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               uuidof<IMMDeviceEnumerator>(),
                               reinterpret_cast<void**>(enumerator.GetAddressOf())),
              S_OK);
    ComPtr<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.GetAddressOf()), S_OK);
    ComPtr<IAudioClient> player;
    ASSERT_EQ(device->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                               reinterpret_cast<void**>(player.GetAddressOf())),
              S_OK);
    const WAVEFORMATEX stereo = FloatFormat(2);
    ASSERT_EQ(player->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 10'000'000, 0, &stereo, nullptr),
              S_OK);
    ComPtr<IAudioRenderClient> render;
    ASSERT_EQ(player->GetService(uuidof<IAudioRenderClient>(),
                                 reinterpret_cast<void**>(render.GetAddressOf())),
              S_OK);
    ASSERT_EQ(player->Start(), S_OK);
    ManualClock::Advance(10);
    BYTE* data = nullptr;
    ASSERT_EQ(render->GetBuffer(kTenMsFrames, &data), S_OK);
    const std::vector<float> ramp = Ramp(0, kTenMsFrames);
    std::memcpy(data, ramp.data(), ramp.size() * sizeof(float));
    ASSERT_EQ(render->ReleaseBuffer(kTenMsFrames, 0), S_OK);
    ManualClock::Advance(20);

    std::vector<float> expected(kTenMsFrames * 2, 0.0f);
    const std::vector<float> played = Scaled(ramp, 0.5f);
    expected.insert(expected.end(), played.begin(), played.end());
    EXPECT_EQ(Read(loopback.Get(), time, 2 * kTenMsFrames), expected);
}

TEST_F(AudioMixTest, AMixSumsItsChildrenAtTheirLevelsAndSwitches) {
    Custom loud = MakeCustom(u"loud", FloatFormat(2));
    Custom muted = MakeCustom(u"muted", FloatFormat(2));
    Push(loud.sink.Get(), Ramp(100, kTenMsFrames));
    Push(muted.sink.Get(), Ramp(500, kTenMsFrames));
    ComPtr<IZorvicAudioObject> mix = Create(
        u"<object id=\"final\" source=\"mix\">"
        u"<object id=\"loud\" level=\"0.5\" enable=\"1\"/>"
        u"<object id=\"muted\" level=\"1\" enable=\"0\"/>"
        u"<object id=\"final\" level=\"1\" enable=\"1\"/>"  // itself: left out
        u"<object id=\"missing\" level=\"1\" enable=\"1\"/>"
        u"<effect id=\"vol\" name=\"volumech\" config=\"volume:1,0.5\"/></object>");
    std::vector<float> expected = Scaled(Ramp(100, kTenMsFrames), 0.5f);
    for (std::size_t i = 1; i < expected.size(); i += 2) {
        expected[i] *= 0.5f;  // the right channel's own volume
    }
    const LONGLONG start = Now() - 10 * kUnitsPerMs;
    EXPECT_EQ(Read(mix.Get(), start, kTenMsFrames), expected);
    // Switching the mix off silences everything under it.
    ASSERT_EQ(mix->SetText(u"enable", u"0"), S_OK);
    EXPECT_EQ(Read(mix.Get(), start, kTenMsFrames), std::vector<float>(kTenMsFrames * 2, 0.0f));
}

TEST_F(AudioMixTest, ReadingChecksItsArguments) {
    ComPtr<IZorvicAudioObject> object = Create(u"<object id=\"a\" source=\"default\"/>");
    ComPtr<IZorvicAudioSampleReader> reader;
    ASSERT_EQ(object.As(&reader), S_OK);
    float samples[2];
    EXPECT_EQ(reader->ReadSamples(0, 1, nullptr), E_POINTER);
    EXPECT_EQ(reader->ReadSamples(0, -1, samples), E_INVALIDARG);
    EXPECT_EQ(reader->ReadSamples(0, kMaxReadFrames + 1, samples), E_INVALIDARG);
    EXPECT_EQ(reader->ReadSamples(0, 0, samples), S_OK);
}

}  // namespace
}  // namespace haldor::audio::testing
