// The endpoints on a sound server of the test's own: its devices as endpoints, their changes as
// notifications, streams that play, hear and hear what was played in time, volumes that are the
// server's, and a server that goes away and comes back. Then the choice of the program's sound
// path with and without a server.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clock/real_time_build_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/coreaudio/core_audio_test_support.h"
#include "platform/coreaudio/sound_path.h"
#include "platform/coreaudio/sound_server.h"
#include "platform/coreaudio/sound_server_test_support.h"
#include "platform/coreaudio/tone_analysis_test_support.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_test_support.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/kernel/runtime_folder.h"

namespace haldor::devices::testing {
namespace {

using haldor::testing::WaitUntil;
using sound::testing::ToneAmplitude;

constexpr DWORD kRate = 48000;
constexpr REFERENCE_TIME kOneSecond = 10'000'000;

const std::u16string kSpeakers = u"{0.0.0.00000000}.{speakers}";
const std::u16string kHeadphones = u"{0.0.0.00000000}.{headphones}";
const std::u16string kMicrophone = u"{0.0.1.00000000}.{microphone}";
const std::u16string kLineIn = u"{0.0.1.00000000}.{line_in}";

// An output that nothing asked for short pieces renders long ones (two seconds on the test's
// outputs); a loopback (the test's inputs hear one too) asks for short ones, which the output
// takes from its next piece on. A test that listens plays this long before it listens for what it
// checks.
constexpr int kWarmUpMs = 2500;

// What a capture hears, one channel, and where each packet began and when it was heard.
struct Heard {
    std::vector<float> samples;
    std::vector<std::pair<std::size_t, UINT64>> packets;

    // When the sample at `index` was heard.
    UINT64 TimeOf(std::size_t index) const {
        auto packet = std::upper_bound(
            packets.begin(), packets.end(), index,
            [](std::size_t at, const std::pair<std::size_t, UINT64>& p) { return at < p.first; });
        --packet;
        return packet->second + (index - packet->first) * 10'000'000 / kRate;
    }
};

// Reads what `capture` holds into `heard` (its first channel of `channels`).
void Drain(IAudioCaptureClient* capture, WORD channels, Heard& heard) {
    BYTE* data = nullptr;
    UINT32 frames = 0;
    DWORD flags = 0;
    UINT64 time = 0;
    while (capture->GetBuffer(&data, &frames, &flags, nullptr, &time) == S_OK) {
        heard.packets.emplace_back(heard.samples.size(), time);
        const auto* samples = reinterpret_cast<const float*>(data);
        for (UINT32 frame = 0; frame < frames; ++frame) {
            heard.samples.push_back(samples[frame * channels]);
        }
        capture->ReleaseBuffer(frames);
    }
}

struct Played {
    Heard heard;
    // When the first frame that is not silent was to be heard, by the stream's clock.
    std::optional<UINT64> firstSound;
};

// Plays `sound` (one value a frame, on both channels) on `player` for `milliseconds` of real time,
// and on until at least `leastFrames` frames were written (a server slow to start a stream takes
// them later; ten seconds more at most), keeping 60 ms queued, while `capture` (two channels)
// listens.
Played PlayWhileListening(IAudioClient* player, IAudioCaptureClient* capture, int milliseconds,
                          const std::function<float(UINT64 frame)>& sound, UINT64 leastFrames = 0) {
    constexpr UINT32 kBlock = kRate / 100;
    ComPtr<IAudioRenderClient> render = ServiceOf<IAudioRenderClient>(player);
    ComPtr<IAudioClock> clock = ServiceOf<IAudioClock>(player);
    Played played;
    UINT64 written = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto latest = end + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end ||
           (written < leastFrames && std::chrono::steady_clock::now() < latest)) {
        UINT32 padding = 0;
        EXPECT_EQ(player->GetCurrentPadding(&padding), S_OK);
        for (; padding < kRate * 6 / 100; padding += kBlock) {
            UINT64 position = 0;
            UINT64 time = 0;
            EXPECT_EQ(clock->GetPosition(&position, &time), S_OK);
            BYTE* data = nullptr;
            EXPECT_EQ(render->GetBuffer(kBlock, &data), S_OK);
            auto* samples = reinterpret_cast<float*>(data);
            for (UINT32 frame = 0; frame < kBlock; ++frame) {
                const float value = sound(written + frame);
                if (value != 0.0f && !played.firstSound) {
                    played.firstSound = time + (written + frame - position) * 10'000'000 / kRate;
                }
                samples[frame * 2] = samples[frame * 2 + 1] = value;
            }
            EXPECT_EQ(render->ReleaseBuffer(kBlock, 0), S_OK);
            written += kBlock;
        }
        Drain(capture, 2, played.heard);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return played;
}

// Listens for `milliseconds` of real time.
Heard Listen(IAudioCaptureClient* capture, WORD channels, int milliseconds) {
    Heard heard;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Drain(capture, channels, heard);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Drain(capture, channels, heard);
    return heard;
}

class RecordingNotifications final : public ComObject<IMMNotificationClient> {
public:
    HRESULT OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT OnDeviceAdded(LPCWSTR id) override { return Add(u"added " + Text(id)); }
    HRESULT OnDeviceRemoved(LPCWSTR id) override { return Add(u"removed " + Text(id)); }
    HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override {
        return Add(u"default " + std::u16string(1, u'0' + flow) + std::u16string(1, u'0' + role) +
                   u" " + Text(id));
    }
    HRESULT OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

    bool Heard(const std::u16string& event) {
        std::lock_guard guard(m_lock);
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }

private:
    static std::u16string Text(LPCWSTR id) { return id != nullptr ? id : u"(none)"; }
    HRESULT Add(std::u16string event) {
        std::lock_guard guard(m_lock);
        m_events.push_back(std::move(event));
        return S_OK;
    }
    std::mutex m_lock;
    std::vector<std::u16string> m_events;
};

class SoundServerTest : public DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        RegisterCoreAudioClasses();
        ASSERT_TRUE(m_server.ready()) << m_server.why() << " (scripts/setup installs the daemon)";
        SoundServerOptions options;
        options.address = m_server.Address();
        options.log = [this](const std::string& message) {
            std::lock_guard guard(m_logLock);
            m_log += message + "\n";
        };
        std::string why;
        ASSERT_EQ(ConnectSoundServer(options, &why), S_OK) << why;
        m_enumerator = DeviceEnumerator();
    }
    void TearDown() override {
        m_enumerator = nullptr;
        DisconnectSoundServer();
        DeviceCatalogueTest::TearDown();
    }

    static ComPtr<IAudioClient> Client(const std::u16string& id) { return AudioClientOf(id); }
    static ComPtr<IAudioClient> Open(const std::u16string& id, const WAVEFORMATEX& format,
                                     DWORD flags = 0) {
        return StartedClientOf(id, format, flags, kOneSecond / 2);
    }
    std::u16string DefaultId(EDataFlow flow, ERole role) {
        ComPtr<IMMDevice> device;
        if (FAILED(m_enumerator->GetDefaultAudioEndpoint(flow, role, device.GetAddressOf()))) {
            return u"";
        }
        LPWSTR id = nullptr;
        device->GetId(&id);
        std::u16string text = id;
        CoTaskMemFree(id);
        return text;
    }
    std::string Log() {
        std::lock_guard guard(m_logLock);
        return m_log;
    }

    haldor::testing::TemporaryFolder m_folder;
    TestSoundServer m_server{m_folder.path() / "server"};
    ComPtr<IMMDeviceEnumerator> m_enumerator;
    std::mutex m_logLock;
    std::string m_log;
};

TEST_F(SoundServerTest, TheServersDevicesAreTheEndpointsWithItsDefaults) {
    std::vector<std::u16string> ids;
    for (const EndpointEntry& endpoint : GetCatalogue().endpoints) {
        ids.push_back(endpoint.id);
    }
    // The outputs' monitors are their loopback, not inputs of their own.
    EXPECT_EQ(ids, (std::vector<std::u16string>{
                       kSpeakers, kHeadphones, u"{0.0.0.00000000}.{microphone_feed}",
                       u"{0.0.0.00000000}.{line_in_feed}", kMicrophone, kLineIn}));
    for (const ERole role : {eConsole, eMultimedia, eCommunications}) {
        EXPECT_EQ(DefaultId(eRender, role), kSpeakers);
        EXPECT_EQ(DefaultId(eCapture, role), kMicrophone);
    }
    const std::optional<EndpointEntry> microphone = FindEndpoint(kMicrophone);
    ASSERT_TRUE(microphone);
    EXPECT_EQ(microphone->flow, EndpointFlow::Capture);
    EXPECT_EQ(microphone->state, kEndpointActive);
    EXPECT_FALSE(microphone->friendlyName.empty());
    ASSERT_TRUE(microphone->mixFormat);
    EXPECT_EQ(microphone->mixFormat->channels, 1);
    EXPECT_EQ(microphone->mixFormat->samplesPerSec, kRate);
    EXPECT_EQ(microphone->mixFormat->channelMask, 0x4u);  // mono: the centre
    const std::optional<EndpointEntry> speakers = FindEndpoint(kSpeakers);
    ASSERT_TRUE(speakers && speakers->mixFormat);
    EXPECT_EQ(speakers->mixFormat->channels, 2);
    EXPECT_EQ(speakers->mixFormat->channelMask, 0x3u);
    EXPECT_EQ(SoundServerSummary(), "4 outputs, 2 inputs");
}

TEST_F(SoundServerTest, NewDevicesAndMovedDefaultsAreAnnounced) {
    ComPtr<RecordingNotifications> notifications(new RecordingNotifications);
    ASSERT_EQ(m_enumerator->RegisterEndpointNotificationCallback(notifications.Get()), S_OK);
    ASSERT_EQ(m_server.Control({"set-default-sink", "headphones"}).exitCode, 0);
    const haldor::testing::ProgramResult loaded =
        m_server.Control({"load-module", "module-null-sink", "sink_name=extra"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
    const std::u16string extra = u"{0.0.0.00000000}.{extra}";
    EXPECT_TRUE(WaitUntil([&] {
        return notifications->Heard(u"default 00 " + kHeadphones) &&
               notifications->Heard(u"default 02 " + kHeadphones) &&
               notifications->Heard(u"added " + extra);
    }));
    EXPECT_EQ(DefaultId(eRender, eMultimedia), kHeadphones);
    std::string module = loaded.output;
    module.erase(module.find_last_not_of("\n") + 1);
    ASSERT_EQ(m_server.Control({"unload-module", module}).exitCode, 0);
    EXPECT_TRUE(WaitUntil([&] { return notifications->Heard(u"removed " + extra); }));
    EXPECT_EQ(m_enumerator->UnregisterEndpointNotificationCallback(notifications.Get()), S_OK);
}

// What a stream plays is heard through the output's loopback, stamped with the time it was heard,
// which is where the played stream's clock said it would be heard.
TEST_F(SoundServerTest, ThePlayedSoundIsHeardThroughTheLoopbackWhenTheClockSaidItWould) {
    const WAVEFORMATEX stereo = FloatWaveFormat(2, kRate);
    ComPtr<IAudioClient> loopback = Open(kSpeakers, stereo, AUDCLNT_STREAMFLAGS_LOOPBACK);
    ComPtr<IAudioClient> player = Open(kSpeakers, stereo);
    // A loud click once the output runs in short pieces.
    constexpr UINT64 kClick = kWarmUpMs * kRate / 1000;
    const Played played = PlayWhileListening(
        player.Get(), ServiceOf<IAudioCaptureClient>(loopback.Get()).Get(), kWarmUpMs + 800,
        [](UINT64 frame) { return frame >= kClick && frame < kClick + kRate / 100 ? 0.5f : 0.0f; },
        kClick + kRate * 8 / 10);
    ASSERT_TRUE(played.firstSound);
    const auto onset = std::find_if(played.heard.samples.begin(), played.heard.samples.end(),
                                    [](float sample) { return sample > 0.25f; });
    ASSERT_NE(onset, played.heard.samples.end()) << "the click was not heard";
    const UINT64 heardAt =
        played.heard.TimeOf(static_cast<std::size_t>(onset - played.heard.samples.begin()));
    // Within 20 ms: a stamp taken from the wrong end of a piece or a stream's latency left out is
    // off by more; a busy machine delays the server's timing reports by a few milliseconds (the
    // platform clock counts whole ones). A build that does not keep real time delays them by
    // up to a few hundred milliseconds: there the stamp must only lie near.
    const double within = haldor::testing::kBuildKeepsRealTime ? 200'000.0 : 3'000'000.0;
    EXPECT_NEAR(static_cast<double>(heardAt), static_cast<double>(*played.firstSound), within);
}

TEST_F(SoundServerTest, AnInputIsHeardAtTheRateAskedFor) {
    for (const DWORD rate : {DWORD{48000}, DWORD{16000}}) {
        ComPtr<IAudioClient> client = Open(kMicrophone, FloatWaveFormat(2, rate));
        Heard heard =
            Listen(ServiceOf<IAudioCaptureClient>(client.Get()).Get(), 2, kWarmUpMs + 400);
        ASSERT_GT(heard.samples.size(), rate / 10) << rate;
        const std::size_t count = std::min<std::size_t>(heard.samples.size(), rate / 5);
        const float* last = heard.samples.data() + heard.samples.size() - count;
        EXPECT_GT(ToneAmplitude(last, count, 440.0, static_cast<int>(rate)), 0.05) << rate;
        EXPECT_LT(ToneAmplitude(last, count, 880.0, static_cast<int>(rate)), 0.005) << rate;
    }
}

TEST_F(SoundServerTest, VolumesAndMutesAreTheServers) {
    // An output's volume set here is the server's...
    ComPtr<IAudioClient> endpoint = Client(kSpeakers);
    ASSERT_EQ(ServiceOf<ISimpleAudioVolume>(endpoint.Get())->SetMasterVolume(0.5f, nullptr), S_OK);
    const std::string volume = m_server.Control({"get-sink-volume", "speakers"}).output;
    EXPECT_NE(volume.find("-6.02 dB"), std::string::npos) << volume;
    // ...and one set there is read here.
    ASSERT_EQ(m_server.Control({"set-sink-mute", "speakers", "1"}).exitCode, 0);
    EXPECT_TRUE(WaitUntil([&] {
        BOOL mute = FALSE;
        ServiceOf<ISimpleAudioVolume>(endpoint.Get())->GetMute(&mute);
        return mute == TRUE;
    }));

    // A stream's own volume is its own on the server: the loopback hears it at half its level.
    const WAVEFORMATEX stereo = FloatWaveFormat(2, kRate);
    ComPtr<IAudioClient> loopback = Open(kHeadphones, stereo, AUDCLNT_STREAMFLAGS_LOOPBACK);
    ComPtr<IAudioClient> player = Open(kHeadphones, stereo);
    ASSERT_EQ(ServiceOf<ISimpleAudioVolume>(player.Get())->SetMasterVolume(0.5f, nullptr), S_OK);
    const Played played = PlayWhileListening(
        player.Get(), ServiceOf<IAudioCaptureClient>(loopback.Get()).Get(), kWarmUpMs + 600,
        [](UINT64 frame) {
            return 0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                      static_cast<double>(frame) / kRate));
        });
    const std::vector<float>& heard = played.heard.samples;
    ASSERT_GT(heard.size(), std::size_t{kRate / 2});
    EXPECT_NEAR(ToneAmplitude(heard.data() + heard.size() - kRate / 5, kRate / 10, 1000.0,
                              static_cast<int>(kRate)),
                0.2, 0.02);
}

TEST_F(SoundServerTest, WhenTheServerGoesItsEndpointsAndStreamsGoAndTheyComeBackWithIt) {
    ComPtr<IAudioClient> client = Open(kMicrophone, FloatWaveFormat(1, kRate));
    ComPtr<IAudioCaptureClient> capture = ServiceOf<IAudioCaptureClient>(client.Get());
    m_server.Stop();
    EXPECT_TRUE(WaitUntil([] { return GetCatalogue().endpoints.empty(); }));
    EXPECT_TRUE(WaitUntil([&] {
        Heard ignored;
        Drain(capture.Get(), 1, ignored);
        UINT32 frames = 0;
        return capture->GetNextPacketSize(&frames) == AUDCLNT_E_DEVICE_INVALIDATED;
    }));
    EXPECT_TRUE(WaitUntil([&] {
        return Log().find("sound: the sound server went away") != std::string::npos;
    })) << Log();
    ComPtr<IMMDevice> none;
    EXPECT_EQ(m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, none.GetAddressOf()),
              E_NOTFOUND);
    // Looking for it once a second costs next to nothing.
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 0.5);

    m_server.Start();
    ASSERT_TRUE(m_server.ready()) << m_server.why();
    EXPECT_TRUE(WaitUntil([&] { return DefaultId(eCapture, eConsole) == kMicrophone; }));
    EXPECT_TRUE(WaitUntil([&] {
        return Log().find("sound: the sound server is back") != std::string::npos;
    })) << Log();
    // A new stream hears the input again.
    ComPtr<IAudioClient> again = Open(kMicrophone, FloatWaveFormat(1, kRate));
    const Heard heard =
        Listen(ServiceOf<IAudioCaptureClient>(again.Get()).Get(), 1, kWarmUpMs + 300);
    EXPECT_GT(heard.samples.size(), kRate / 10);
}

// ---- The program's choice ----

class SoundPathTest : public DeviceCatalogueTest {
protected:
    void SetUp() override {
        DeviceCatalogueTest::SetUp();
        std::filesystem::create_directory(m_folder.path() / "run");
        std::filesystem::permissions(m_folder.path() / "run", std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        StopSoundPath();
        DeviceCatalogueTest::TearDown();
    }

    haldor::testing::TemporaryFolder m_folder;
    environment::testing::ScopedVariable m_runtime{"XDG_RUNTIME_DIR",
                                                   (m_folder.path() / "run").string()};
};

TEST_F(SoundPathTest, TheMachinesServerIsTakenWhenOneAnswers) {
    TestSoundServer server(m_folder.path() / "server");
    ASSERT_TRUE(server.ready()) << server.why();
    environment::testing::ScopedVariable address("PULSE_SERVER", server.Address());
    const SoundPath path = StartSoundPath({});
    EXPECT_EQ(path.kind, SoundPathKind::MachineServer) << path.description;
    EXPECT_EQ(path.description, "sound: on the machine's sound server (4 outputs, 2 inputs)");
}

TEST_F(SoundPathTest, WithoutAServerAPrivateOneIsStartedAndEndsWithThePath) {
    environment::testing::ScopedVariable nowhere(
        "PULSE_SERVER", "unix:" + (m_folder.path() / "nothing-here").string());
    const SoundPath path = StartSoundPath({});
    ASSERT_EQ(path.kind, SoundPathKind::PrivateServer) << path.description;
    EXPECT_NE(path.description.find("on a private one of the program's (1 output, 0 inputs)"),
              std::string::npos)
        << path.description;
    const std::vector<EndpointEntry> endpoints = GetCatalogue().endpoints;
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_EQ(endpoints[0].friendlyName, u"Haldor output");
    EXPECT_TRUE(endpoints[0].defaultFor[eConsole]);
    const std::filesystem::path folder =
        std::filesystem::path(kernel::RuntimeFolderPath()) / ("sound-" + std::to_string(getpid()));
    EXPECT_TRUE(std::filesystem::exists(folder / "native"));

    StopSoundPath();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(GetCatalogue().endpoints.empty());
}

TEST_F(SoundPathTest, WithoutAServerOrADaemonTheSimulatedDevicesStay) {
    environment::testing::ScopedVariable nowhere(
        "PULSE_SERVER", "unix:" + (m_folder.path() / "nothing-here").string());
    EndpointEntry speakers;
    speakers.id = u"{0.0.0.00000000}.{simulated}";
    CatalogueBuilder().Endpoint(speakers).Install();
    SoundPathOptions options;
    options.daemon = "no-such-sound-daemon";
    const SoundPath path = StartSoundPath(options);
    EXPECT_EQ(path.kind, SoundPathKind::Simulated);
    EXPECT_NE(path.description.find("no-such-sound-daemon"), std::string::npos) << path.description;
    EXPECT_NE(path.description.find("on simulated devices"), std::string::npos) << path.description;
    ASSERT_EQ(GetCatalogue().endpoints.size(), 1u);
    EXPECT_EQ(GetCatalogue().endpoints[0].id, speakers.id);
}

}  // namespace
}  // namespace haldor::devices::testing
