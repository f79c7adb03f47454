// The audio proxy's render device on the simulated endpoints and the manual clock: a stream plays
// each block when it says, fills what comes early with silence and drops what comes late, follows
// the default output and waits out an output that is gone.
#include "engines/companions/device_render_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "engines/companions/companions.h"
#include "engines/companions/companions_test_support.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/class_table.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/core_audio_test_support.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_testing.h"

namespace haldor::companions {
namespace {

constexpr char16_t kSpeakers[] = u"{0.0.0.00000000}.{speakers}";
constexpr char16_t kHeadphones[] = u"{0.0.0.00000000}.{headphones}";
constexpr UINT32 kTenMs = 480;
constexpr LONGLONG kMs = 10'000;

devices::EndpointEntry Output(const char16_t* id, bool isDefault) {
    devices::EndpointEntry endpoint;
    endpoint.id = id;
    endpoint.flow = devices::EndpointFlow::Render;
    endpoint.defaultFor = {isDefault, isDefault, isDefault};
    return endpoint;
}

WAVEFORMATEX Stereo() {
    return FloatWaveFormat(2, 48000);
}

// `frames` stereo frames of `value`.
std::vector<float> Constant(float value, UINT32 frames) {
    return std::vector<float>(static_cast<std::size_t>(frames) * 2, value);
}

class DeviceRenderStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        devices::testing::CatalogueBuilder()
            .Endpoint(Output(kSpeakers, true))
            .Endpoint(Output(kHeadphones, false))
            .Install();
        RegisterCoreAudioClasses();
    }
    void TearDown() override { devices::testing::ResetDeviceCatalogue(); }

    static LONGLONG Now() { return static_cast<LONGLONG>(GetTickCount64()) * kMs; }

    // A loopback of the output, started now.
    struct Listener {
        ComPtr<IAudioClient> client;
        ComPtr<IAudioCaptureClient> capture;
        UINT64 start = 0;
        // What it heard since it started, left channel, one value a frame.
        std::vector<float> heard;
    };
    static Listener Listen(const char16_t* output) {
        Listener listener;
        listener.client = devices::testing::StartedClientOf(
            output, Stereo(), AUDCLNT_STREAMFLAGS_LOOPBACK, 20'000'000);
        listener.capture = devices::testing::ServiceOf<IAudioCaptureClient>(listener.client.Get());
        listener.start = static_cast<UINT64>(Now());
        return listener;
    }
    static void Drain(Listener& listener) {
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        while (listener.capture->GetBuffer(&data, &frames, &flags, nullptr, nullptr) == S_OK) {
            const auto* samples = reinterpret_cast<const float*>(data);
            for (UINT32 frame = 0; frame < frames; ++frame) {
                listener.heard.push_back(samples[frame * 2]);
            }
            listener.capture->ReleaseBuffer(frames);
        }
    }

    static ComPtr<IZorvicAudioEngineSink> Stream(const WCHAR* endpoint) {
        ComPtr<DeviceRenderer> renderer(new DeviceRenderer);
        ComPtr<IZorvicAudioEngineSink> stream;
        EXPECT_EQ(renderer->CreateDeviceStream(endpoint, stream.GetAddressOf()), S_OK);
        const WAVEFORMATEX stereo = Stereo();
        EXPECT_EQ(stream->Start(&stereo), S_OK);
        return stream;
    }
    static void PushAt(IZorvicAudioEngineSink* stream, LONGLONG time,
                       const std::vector<float>& samples) {
        ComPtr<IZorvicTimedAudioStream> timed;
        ASSERT_EQ(stream->QueryInterface(uuidof<IZorvicTimedAudioStream>(),
                                         reinterpret_cast<void**>(timed.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(timed->PushAt(time, reinterpret_cast<const BYTE*>(samples.data()),
                                static_cast<ULONG>(samples.size() * sizeof(float))),
                  S_OK);
    }

    ManualClock clock{30'000};
};

// Frames [from, from + count) of what was heard.
std::vector<float> Slice(const std::vector<float>& heard, std::size_t from, std::size_t count) {
    if (from + count > heard.size()) {
        return {};
    }
    return std::vector<float>(heard.begin() + static_cast<long>(from),
                              heard.begin() + static_cast<long>(from + count));
}

// A stream takes as many channels as the audio engine mixes, and refuses one more.
TEST_F(DeviceRenderStreamTest, AStreamStartsWithUpToAsManyChannelsAsTheEngineMixes) {
    ComPtr<DeviceRenderer> renderer(new DeviceRenderer);
    ComPtr<IZorvicAudioEngineSink> stream;
    ASSERT_EQ(renderer->CreateDeviceStream(u"default", stream.GetAddressOf()), S_OK);
    const WAVEFORMATEX widest = FloatWaveFormat(kMaxAudioChannels, 48000);
    EXPECT_EQ(stream->Start(&widest), S_OK);
    EXPECT_EQ(stream->Stop(), S_OK);
    const WAVEFORMATEX tooWide = FloatWaveFormat(kMaxAudioChannels + 1, 48000);
    EXPECT_EQ(stream->Start(&tooWide), E_INVALIDARG);
}

TEST_F(DeviceRenderStreamTest, EachBlockIsHeardWhenItSays) {
    Listener listener = Listen(kSpeakers);
    ComPtr<IZorvicAudioEngineSink> stream = Stream(u"default");
    LONGLONG lead = 0;
    ComPtr<IZorvicTimedAudioStream> timed;
    ASSERT_EQ(stream.As(&timed), S_OK);
    ASSERT_EQ(timed->GetLead(&lead), S_OK);
    EXPECT_EQ(lead, kDeviceStreamLead);
    const LONGLONG start = static_cast<LONGLONG>(listener.start);
    // Early: heard 50 ms from now, after silence.
    PushAt(stream.Get(), start + 50 * kMs, Constant(0.25f, kTenMs));
    // Right behind it, in time.
    PushAt(stream.Get(), start + 60 * kMs, Constant(0.5f, kTenMs));
    // Late: 20 ms into the past when it comes, so its first 20 ms (of 30) are dropped.
    ManualClock::Advance(90);
    PushAt(stream.Get(), start + 70 * kMs, Constant(0.75f, 3 * kTenMs));
    ManualClock::Advance(100);
    Drain(listener);
    const std::vector<float>& heard = listener.heard;
    EXPECT_EQ(Slice(heard, 0, 5 * kTenMs), std::vector<float>(5 * kTenMs, 0.0f));
    EXPECT_EQ(Slice(heard, 5 * kTenMs, kTenMs), std::vector<float>(kTenMs, 0.25f));
    EXPECT_EQ(Slice(heard, 6 * kTenMs, kTenMs), std::vector<float>(kTenMs, 0.5f));
    // The silence while the stream ran dry, then the late block's rest where it fell.
    EXPECT_EQ(Slice(heard, 7 * kTenMs, 2 * kTenMs), std::vector<float>(2 * kTenMs, 0.0f));
    EXPECT_EQ(Slice(heard, 9 * kTenMs, kTenMs), std::vector<float>(kTenMs, 0.75f));
    EXPECT_EQ(Slice(heard, 10 * kTenMs, kTenMs), std::vector<float>(kTenMs, 0.0f));
}

TEST_F(DeviceRenderStreamTest, AStreamOnTheDefaultFollowsItAndWaitsOutAnOutputThatIsGone) {
    ComPtr<IZorvicAudioEngineSink> stream = Stream(u"default");
    Listener speakers = Listen(kSpeakers);
    Listener headphones = Listen(kHeadphones);
    PushAt(stream.Get(), Now(), Constant(0.25f, kTenMs));
    for (int role = 0; role < 3; ++role) {
        ASSERT_EQ(devices::SetDefaultEndpoint(kHeadphones, role), S_OK);
    }
    ManualClock::Advance(10);
    PushAt(stream.Get(), Now(), Constant(0.5f, kTenMs));
    ManualClock::Advance(10);
    Drain(speakers);
    Drain(headphones);
    EXPECT_EQ(Slice(speakers.heard, 0, kTenMs), std::vector<float>(kTenMs, 0.25f));
    EXPECT_EQ(Slice(headphones.heard, kTenMs, kTenMs), std::vector<float>(kTenMs, 0.5f));

    // The headphones go: what comes meanwhile is dropped.
    ASSERT_EQ(devices::RemoveEndpoint(kHeadphones), S_OK);
    for (int role = 0; role < 3; ++role) {
        ASSERT_EQ(devices::SetDefaultEndpoint(kSpeakers, role), S_OK);
    }
    speakers.heard.clear();
    Drain(speakers);
    PushAt(stream.Get(), Now(), Constant(0.75f, kTenMs));
    ManualClock::Advance(10);
    Drain(speakers);
    EXPECT_EQ(speakers.heard, std::vector<float>(kTenMs, 0.75f));
    // Pushing after a stop is refused.
    ASSERT_EQ(stream->Stop(), S_OK);
    const std::vector<float> block = Constant(0.5f, 1);
    EXPECT_EQ(stream->Push(reinterpret_cast<const BYTE*>(block.data()), 8), E_UNEXPECTED);

    // A stream on the headphones, which are gone: its sound is dropped until they are back, and
    // it looks for them again once a second.
    ComPtr<IZorvicAudioEngineSink> named = Stream(kHeadphones);
    PushAt(named.Get(), Now(), Constant(0.25f, kTenMs));
    ASSERT_EQ(devices::AddEndpoint(Output(kHeadphones, false)), S_OK);
    Listener back = Listen(kHeadphones);
    ManualClock::Advance(500);
    PushAt(named.Get(), Now(), Constant(0.25f, kTenMs));
    ManualClock::Advance(500);
    PushAt(named.Get(), Now(), Constant(0.5f, kTenMs));
    ManualClock::Advance(10);
    Drain(back);
    EXPECT_EQ(Slice(back.heard, 0, 100 * kTenMs), std::vector<float>(100 * kTenMs, 0.0f));
    EXPECT_EQ(Slice(back.heard, 100 * kTenMs, kTenMs), std::vector<float>(kTenMs, 0.5f));
}

}  // namespace
}  // namespace haldor::companions
