// The simulated endpoints' sound through the audio client, on the manual clock: what render
// streams play is heard by the loopback where and when it played, a microphone hears its tone,
// and the stream calls refuse what the platform refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/core_audio_test_support.h"
#include "platform/coreaudio/simulated_endpoint_sound.h"
#include "platform/coreaudio/tone_analysis_test_support.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_test_support.h"

namespace haldor::devices::testing {
namespace {

using sound::testing::ToneAmplitude;

constexpr char16_t kSimulatedSpeakers[] = u"{0.0.0.00000000}.{speakers}";
constexpr char16_t kSimulatedMicrophone[] = u"{0.0.1.00000000}.{microphone}";
constexpr ULONGLONG kStartMs = 50'000;
constexpr REFERENCE_TIME kOneSecond = 10'000'000;
constexpr UINT32 kTenMs = 480;  // frames at 48 kHz

// Stereo frames: left (base + i) / 1000, right its negative.
std::vector<float> Ramp(int base, UINT32 frames) {
    std::vector<float> samples;
    for (UINT32 i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(base + static_cast<int>(i)) / 1000.0f);
        samples.push_back(-static_cast<float>(base + static_cast<int>(i)) / 1000.0f);
    }
    return samples;
}

struct Packet {
    std::vector<float> samples;
    UINT32 frames = 0;
    DWORD flags = 0;
    UINT64 position = 0;
    UINT64 time = 0;
};

class SimulatedSoundTest : public DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        RegisterCoreAudioClasses();
        EndpointEntry speakers;
        speakers.id = kSimulatedSpeakers;
        speakers.flow = EndpointFlow::Render;
        speakers.defaultFor = {true, true, true};
        EndpointEntry microphone;
        microphone.id = kSimulatedMicrophone;
        microphone.flow = EndpointFlow::Capture;
        microphone.toneHz = 1000.0f;
        CatalogueBuilder().Endpoint(speakers).Endpoint(microphone).Install();
    }

    // A client of the endpoint, initialised for `format` and started.
    static ComPtr<IAudioClient> Open(const char16_t* id, const WAVEFORMATEX& format,
                                     DWORD flags = 0, REFERENCE_TIME buffer = kOneSecond) {
        return StartedClientOf(id, format, flags, buffer);
    }
    static ComPtr<IAudioClient> Client(const char16_t* id) { return AudioClientOf(id); }

    static void Play(IAudioRenderClient* render, const std::vector<float>& samples,
                     WORD channels = 2) {
        const auto frames = static_cast<UINT32>(samples.size() / channels);
        BYTE* data = nullptr;
        ASSERT_EQ(render->GetBuffer(frames, &data), S_OK);
        std::memcpy(data, samples.data(), samples.size() * sizeof(float));
        ASSERT_EQ(render->ReleaseBuffer(frames, 0), S_OK);
    }

    static Packet Take(IAudioCaptureClient* capture, WORD channels) {
        Packet packet;
        BYTE* data = nullptr;
        const HRESULT hr = capture->GetBuffer(&data, &packet.frames, &packet.flags,
                                              &packet.position, &packet.time);
        EXPECT_TRUE(hr == S_OK || hr == AUDCLNT_S_BUFFER_EMPTY) << std::hex << hr;
        if (hr == S_OK) {
            const auto* samples = reinterpret_cast<const float*>(data);
            packet.samples.assign(samples, samples + packet.frames * channels);
            EXPECT_EQ(capture->ReleaseBuffer(packet.frames), S_OK);
        }
        return packet;
    }

    static UINT64 Now() { return GetTickCount64() * 10'000; }

    ManualClock clock{kStartMs};
};

TEST_F(SimulatedSoundTest, TheLoopbackHearsWhatStreamsPlayWhenTheyPlayedIt) {
    const WAVEFORMATEX stereo = FloatWaveFormat(2, 48000);
    ComPtr<IAudioClient> loopback = Open(kSimulatedSpeakers, stereo, AUDCLNT_STREAMFLAGS_LOOPBACK);
    ComPtr<IAudioCaptureClient> heard = ServiceOf<IAudioCaptureClient>(loopback.Get());
    const UINT64 start = Now();
    ComPtr<IAudioClient> player = Open(kSimulatedSpeakers, stereo);
    ComPtr<IAudioRenderClient> render = ServiceOf<IAudioRenderClient>(player.Get());
    ComPtr<IAudioClock> position = ServiceOf<IAudioClock>(player.Get());

    // Ten milliseconds in, ten milliseconds of sound: it plays from the moment it is written.
    ManualClock::Advance(10);
    Play(render.Get(), Ramp(0, kTenMs));
    UINT32 padding = 0;
    ASSERT_EQ(player->GetCurrentPadding(&padding), S_OK);
    EXPECT_EQ(padding, kTenMs);
    ManualClock::Advance(10);
    UINT64 played = 0;
    UINT64 when = 0;
    ASSERT_EQ(position->GetPosition(&played, &when), S_OK);
    EXPECT_EQ(played, kTenMs);
    EXPECT_EQ(when, Now());

    Packet packet = Take(heard.Get(), 2);
    ASSERT_EQ(packet.frames, 2 * kTenMs);
    EXPECT_EQ(packet.time, start);
    EXPECT_EQ(packet.flags, 0u);
    EXPECT_EQ(std::vector<float>(packet.samples.begin(), packet.samples.begin() + 2 * kTenMs),
              std::vector<float>(2 * kTenMs, 0.0f));
    EXPECT_EQ(std::vector<float>(packet.samples.begin() + 2 * kTenMs, packet.samples.end()),
              Ramp(0, kTenMs));

    // A stream that ran dry waits: what it is given later plays from then on, after silence.
    ManualClock::Advance(20);
    Play(render.Get(), Ramp(500, kTenMs));
    ManualClock::Advance(10);
    packet = Take(heard.Get(), 2);
    ASSERT_EQ(packet.frames, 3 * kTenMs);
    EXPECT_EQ(packet.position, 2 * kTenMs);
    EXPECT_EQ(packet.time, start + 200'000);
    EXPECT_EQ(std::vector<float>(packet.samples.begin() + 4 * kTenMs, packet.samples.end()),
              Ramp(500, kTenMs));
    EXPECT_EQ(Take(heard.Get(), 2).frames, 0u);
}

TEST_F(SimulatedSoundTest, StreamsAreMixedAtTheirOwnVolumes) {
    const WAVEFORMATEX stereo = FloatWaveFormat(2, 48000);
    ComPtr<IAudioClient> loopback = Open(kSimulatedSpeakers, stereo, AUDCLNT_STREAMFLAGS_LOOPBACK);
    ComPtr<IAudioClient> first = Open(kSimulatedSpeakers, stereo);
    ComPtr<IAudioClient> second = Open(kSimulatedSpeakers, FloatWaveFormat(1, 48000));
    ASSERT_EQ(ServiceOf<ISimpleAudioVolume>(first.Get())->SetMasterVolume(0.5f, nullptr), S_OK);
    const float rightOnly[] = {0.0f, 1.0f};
    ASSERT_EQ(ServiceOf<IAudioStreamVolume>(first.Get())->SetAllVolumes(2, rightOnly), S_OK);
    Play(ServiceOf<IAudioRenderClient>(first.Get()).Get(), {0.5f, 0.5f, 0.25f, 0.25f});
    Play(ServiceOf<IAudioRenderClient>(second.Get()).Get(), {0.125f, 0.0625f}, 1);
    ManualClock::Advance(1);
    const Packet packet = Take(ServiceOf<IAudioCaptureClient>(loopback.Get()).Get(), 2);
    ASSERT_GE(packet.frames, 2u);
    // The first at half its level on its right channel only; the mono one on both.
    EXPECT_EQ(std::vector<float>(packet.samples.begin(), packet.samples.begin() + 4),
              (std::vector<float>{0.125f, 0.125f + 0.25f, 0.0625f, 0.0625f + 0.125f}));
}

TEST_F(SimulatedSoundTest, AMicrophoneHearsItsToneAtItsRateAndVolume) {
    constexpr DWORD kRate = 16000;
    ComPtr<IAudioClient> endpoint = Client(kSimulatedMicrophone);
    ASSERT_EQ(ServiceOf<ISimpleAudioVolume>(endpoint.Get())->SetMasterVolume(0.5f, nullptr), S_OK);
    ComPtr<IAudioClient> client = Open(kSimulatedMicrophone, FloatWaveFormat(1, kRate));
    ComPtr<IAudioCaptureClient> capture = ServiceOf<IAudioCaptureClient>(client.Get());
    const UINT64 start = Now();
    ManualClock::Advance(100);
    UINT32 next = 0;
    ASSERT_EQ(capture->GetNextPacketSize(&next), S_OK);
    EXPECT_EQ(next, kRate / 10);
    const Packet first = Take(capture.Get(), 1);
    ASSERT_EQ(first.frames, kRate / 10);
    EXPECT_EQ(first.time, start);
    EXPECT_NEAR(ToneAmplitude(first.samples.data(), first.frames, 1000.0, kRate),
                kSimulatedToneAmplitude * 0.5, 0.005);
    // The tone runs on across packets: two packets read as one sine.
    ManualClock::Advance(100);
    const Packet second = Take(capture.Get(), 1);
    std::vector<float> both = first.samples;
    both.insert(both.end(), second.samples.begin(), second.samples.end());
    EXPECT_NEAR(ToneAmplitude(both.data(), both.size(), 1000.0, kRate),
                kSimulatedToneAmplitude * 0.5, 0.005);

    // Muted, it is silent.
    ASSERT_EQ(ServiceOf<ISimpleAudioVolume>(endpoint.Get())->SetMute(TRUE, nullptr), S_OK);
    ManualClock::Advance(10);
    const Packet muted = Take(capture.Get(), 1);
    EXPECT_EQ(muted.flags, AUDCLNT_BUFFERFLAGS_SILENT);
    EXPECT_EQ(muted.samples, std::vector<float>(muted.frames, 0.0f));
}

TEST_F(SimulatedSoundTest, AReaderTooSlowLosesTheOldestSoundAndIsToldSo) {
    ComPtr<IAudioClient> client =
        Open(kSimulatedMicrophone, FloatWaveFormat(2, 48000), 0, kOneSecond / 10);
    ComPtr<IAudioCaptureClient> capture = ServiceOf<IAudioCaptureClient>(client.Get());
    const UINT64 start = Now();
    ManualClock::Advance(300);
    // A packet released with no frames is read again.
    BYTE* data = nullptr;
    UINT32 frames = 0;
    DWORD flags = 0;
    UINT64 time = 0;
    ASSERT_EQ(capture->GetBuffer(&data, &frames, &flags, nullptr, &time), S_OK);
    ASSERT_EQ(capture->ReleaseBuffer(0), S_OK);
    const Packet packet = Take(capture.Get(), 2);
    EXPECT_EQ(packet.frames, frames);
    EXPECT_EQ(packet.frames, 4800u);
    EXPECT_EQ(packet.flags, AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY);
    EXPECT_EQ(packet.time, start + 200 * 10'000);
}

TEST_F(SimulatedSoundTest, StreamCallsRefuseWhatThePlatformRefuses) {
    const WAVEFORMATEX stereo = FloatWaveFormat(2, 48000);
    WAVEFORMATEX pcm = stereo;
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = 4;
    ComPtr<IAudioClient> fresh = Client(kSimulatedSpeakers);
    UINT32 frames = 0;
    EXPECT_EQ(fresh->GetBufferSize(&frames), AUDCLNT_E_NOT_INITIALIZED);
    EXPECT_EQ(fresh->Start(), AUDCLNT_E_NOT_INITIALIZED);
    void* service = nullptr;
    EXPECT_EQ(fresh->GetService(uuidof<IAudioRenderClient>(), &service), AUDCLNT_E_NOT_INITIALIZED);
    EXPECT_EQ(fresh->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 0, 0, &pcm, nullptr),
              AUDCLNT_E_UNSUPPORTED_FORMAT);
    EXPECT_EQ(fresh->Initialize(AUDCLNT_SHAREMODE_EXCLUSIVE, 0, 0, 0, &stereo, nullptr),
              AUDCLNT_E_UNSUPPORTED_FORMAT);
    const WAVEFORMATEX slow = FloatWaveFormat(2, 44100);
    EXPECT_EQ(fresh->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 0, 0, &slow, nullptr),
              AUDCLNT_E_UNSUPPORTED_FORMAT);
    EXPECT_EQ(Client(kSimulatedMicrophone)
                  ->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, 0, 0,
                               &stereo, nullptr),
              AUDCLNT_E_WRONG_ENDPOINT_TYPE);

    ComPtr<IAudioClient> player = Open(kSimulatedSpeakers, stereo, 0, kOneSecond / 100);
    EXPECT_EQ(player->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 0, 0, &stereo, nullptr),
              AUDCLNT_E_ALREADY_INITIALIZED);
    ASSERT_EQ(player->GetBufferSize(&frames), S_OK);
    EXPECT_EQ(frames, kTenMs);
    EXPECT_EQ(player->GetService(uuidof<IAudioCaptureClient>(), &service),
              AUDCLNT_E_WRONG_ENDPOINT_TYPE);
    EXPECT_EQ(player->Reset(), AUDCLNT_E_NOT_STOPPED);
    ComPtr<IAudioRenderClient> render = ServiceOf<IAudioRenderClient>(player.Get());
    BYTE* data = nullptr;
    EXPECT_EQ(render->GetBuffer(kTenMs + 1, &data), AUDCLNT_E_BUFFER_TOO_LARGE);
    ASSERT_EQ(render->GetBuffer(10, &data), S_OK);
    EXPECT_EQ(render->GetBuffer(10, &data), AUDCLNT_E_OUT_OF_ORDER);
    EXPECT_EQ(render->ReleaseBuffer(11, 0), AUDCLNT_E_INVALID_SIZE);
    EXPECT_EQ(render->ReleaseBuffer(10, AUDCLNT_BUFFERFLAGS_RENDER_SILENT), S_OK);
    EXPECT_EQ(render->ReleaseBuffer(10, 0), AUDCLNT_E_OUT_OF_ORDER);

    // Once the endpoint is gone its streams are invalid.
    ASSERT_EQ(RemoveEndpoint(kSimulatedSpeakers), S_OK);
    EXPECT_EQ(render->GetBuffer(1, &data), AUDCLNT_E_DEVICE_INVALIDATED);
    EXPECT_EQ(player->Stop(), AUDCLNT_E_DEVICE_INVALIDATED);
}

}  // namespace
}  // namespace haldor::devices::testing
