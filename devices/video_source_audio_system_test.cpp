#include "devices/video_source_audio_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "app/microphone_mix_format.h"
#include "devices/audio_engine_sources_mix.h"
#include "devices/audio_system_link.h"
#include "engines/audio/audio_engine_testing.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/application_stream_client.h"

namespace {

using audio_engine_testing::AudioEngineHooks;
using companions_testing::SystemAudioHooks;

// The host's own mix format: 32-bit float samples.
WAVEFORMATEX FloatFormat(WORD channels, DWORD rate) {
    CSettings settings;
    settings.m_microphoneDevice = {rate, channels};
    return MicrophoneMixFormat(settings);
}

std::vector<BYTE> FloatFrames(const std::vector<float>& samples) {
    std::vector<BYTE> bytes(samples.size() * sizeof(float));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// An application's stream as the capture companion reports it: its format, channel volumes,
// master volume and mute, and whether it is still alive.
class FakeStreamClient final
    : public ApplicationStreamClient<IAudioStreamVolume, ISimpleAudioVolume> {
public:
    FakeStreamClient(WAVEFORMATEX format, std::atomic<bool>* gone = nullptr)
        : m_format(format), m_volumes(format.nChannels, 1.0f), m_gone(gone) {}
    ~FakeStreamClient() override {
        if (m_gone != nullptr) {
            *m_gone = true;
        }
    }
    HRESULT GetMixFormat(WAVEFORMATEX** format) override {
        *format = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
        **format = m_format;
        return S_OK;
    }
    HRESULT GetService(REFIID riid, void** out) override { return QueryInterface(riid, out); }
    HRESULT GetChannelCount(UINT* count) override {
        *count = static_cast<UINT>(m_volumes.size());
        return S_OK;
    }
    HRESULT SetChannelVolume(UINT index, const float level) override {
        m_volumes.at(index) = level;
        return S_OK;
    }
    HRESULT GetChannelVolume(UINT index, float* level) override {
        *level = m_volumes.at(index);
        return S_OK;
    }
    HRESULT SetAllVolumes(UINT count, const float* levels) override {
        m_volumes.assign(levels, levels + count);
        return S_OK;
    }
    HRESULT GetAllVolumes(UINT count, float* levels) override {
        if (count != m_volumes.size()) {
            return E_INVALIDARG;
        }
        std::copy(m_volumes.begin(), m_volumes.end(), levels);
        return S_OK;
    }
    HRESULT SetMasterVolume(float level, const GUID*) override {
        m_master = level;
        return S_OK;
    }
    HRESULT GetMasterVolume(float* level) override {
        *level = m_master;
        return S_OK;
    }
    HRESULT SetMute(BOOL mute, const GUID*) override {
        m_mute = mute;
        return S_OK;
    }
    HRESULT GetMute(BOOL* mute) override {
        *mute = m_mute;
        return S_OK;
    }

private:
    WAVEFORMATEX m_format;
    std::vector<float> m_volumes;
    float m_master = 1.0f;
    BOOL m_mute = FALSE;
    std::atomic<bool>* m_gone;
};

class FakeBuffer final : public ComObject<IZorvicAudioCaptureBuffer> {
public:
    explicit FakeBuffer(std::vector<BYTE> bytes, bool nullData = false)
        : m_bytes(std::move(bytes)), m_nullData(nullData) {}
    HRESULT GetByteLength(UINT* bytes) override {
        *bytes = static_cast<UINT>(m_bytes.size());
        return S_OK;
    }
    HRESULT GetFrameCount(UINT* frames) override {
        *frames = 0;
        return S_OK;
    }
    HRESULT GetData(const BYTE** data) override {
        *data = m_nullData ? nullptr : m_bytes.data();
        return S_OK;
    }

private:
    std::vector<BYTE> m_bytes;
    bool m_nullData;
};

// What the audio engine does with a sink, recorded.
class RecordingSink final : public ComObject<IZorvicAudioEngineSink> {
public:
    HRESULT Start(const WAVEFORMATEX* format) override {
        calls.push_back(u"start " +
                        std::u16string(1, static_cast<char16_t>(u'0' + format->nChannels)));
        return S_OK;
    }
    HRESULT Push(const BYTE*, ULONG bytes) override {
        calls.push_back(u"push " + std::u16string(1, static_cast<char16_t>(u'0' + bytes / 8)));
        return S_OK;
    }
    HRESULT Stop() override {
        calls.push_back(u"stop");
        return S_OK;
    }
    std::vector<std::u16string> calls;
};

// The ids of the child objects of a mix description, in order.
std::vector<std::u16string> ChildIds(const std::u16string& description) {
    std::vector<std::u16string> ids;
    const std::u16string lead = u"<object id=\"";
    std::size_t at = description.find(lead, 1);
    while (at != std::u16string::npos) {
        const std::size_t start = at + lead.size();
        ids.push_back(description.substr(start, description.find(u'"', start) - start));
        at = description.find(lead, start);
    }
    return ids;
}

class SystemAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(RegisterAudioEngineClasses()));
        ASSERT_TRUE(SUCCEEDED(RegisterCompanionClasses()));
        ASSERT_EQ(CoCreateInstance(CLSID_ZorvicAudioEngine, nullptr, CLSCTX_ALL,
                                   uuidof<IZorvicAudioEngine>(),
                                   reinterpret_cast<void**>(engine.GetAddressOf())),
                  S_OK);
        const WAVEFORMATEX format = FloatFormat(2, 48000);
        ASSERT_EQ(engine->SetFormat(&format), S_OK);
    }

    AudioEngineHooks Hooks() { return *AudioEngineHooks::Of(engine.Get()); }

    ComPtr<CVideoSourceAudioSystemCB> AttachedCallback() {
        HRESULT hr = S_OK;
        ComPtr<CVideoSourceAudioSystemCB> callback(new CVideoSourceAudioSystemCB(&hr));
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(callback->AttachEngine(engine.Get()), S_OK);
        return callback;
    }

    std::vector<std::u16string> StreamIds(CVideoSourceAudioSystemCB& callback) {
        return ChildIds(Hooks().Description(callback.Id().str()).value_or(u""));
    }

    ComPtr<IZorvicAudioEngine> engine;
};

TEST_F(SystemAudioTest, StartedObjectCapturesTheCompanionsRenderEndpointAndMixesItsStreams) {
    HRESULT hr = S_OK;
    ComPtr<CVideoSourceAudioSystem> audio(new CVideoSourceAudioSystem(&hr));
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(audio->Start(nullptr), E_POINTER);
    ASSERT_EQ(audio->AttachEngine(engine.Get()), S_OK);
    EXPECT_EQ(audio->AttachEngine(engine.Get()), S_FALSE);
    const WAVEFORMATEX mixFormat = FloatFormat(2, 48000);
    ASSERT_EQ(audio->Start(&mixFormat), S_OK);
    ASSERT_NE(audio->RenderEndpoint(), nullptr);
    ComPtr<IMMEndpoint> endpoint;
    ASSERT_EQ(ComPtr<IMMDevice>(audio->RenderEndpoint()).As(&endpoint), S_OK);
    EDataFlow flow = eAll;
    ASSERT_EQ(endpoint->GetDataFlow(&flow), S_OK);
    EXPECT_EQ(flow, eRender);

    const std::u16string callbackId = audio->Callback()->Id().str();
    EXPECT_EQ(Hooks().Description(callbackId),
              u"<object id=\"" + callbackId + u"\" source=\"mix\"/>");

    // An application plays into the endpoint: its stream becomes an object of the source's mix.
    std::optional<SystemAudioHooks> companion = SystemAudioHooks::Of(audio->Capture());
    ASSERT_TRUE(companion);
    ComPtr<IAudioClient> application;
    ASSERT_EQ(companion->CreateStream(FloatFormat(2, 48000), &application), S_OK);
    ASSERT_TRUE(companion->WaitUntilDelivered());
    const std::vector<std::u16string> streams = StreamIds(*audio->Callback());
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].rfind(callbackId + u"-{", 0), 0u);
    EXPECT_EQ(Hooks().Description(callbackId), u"<object id=\"" + callbackId +
                                                   u"\" source=\"mix\"><object id=\"" + streams[0] +
                                                   u"\" level=\"1\" enable=\"1\"/></object>");
    EXPECT_EQ(Hooks().Description(streams[0]),
              u"<object id=\"" + streams[0] +
                  u"\" source=\"custom\"><effect id=\"vol\" name=\"volumech\" config=\"\"/>"
                  u"</object>");

    // A buffer before the stream is enabled is dropped; once enabled its samples reach the
    // engine and the source's mix sounds at their level.
    const std::vector<BYTE> frames = FloatFrames({0.5f, 0.25f, 0.5f, 0.25f});
    ASSERT_EQ(companion->PushBuffer(application.Get(), frames), S_OK);
    ASSERT_TRUE(companion->WaitUntilDelivered());
    EXPECT_EQ(Hooks().PushedBytes(streams[0]), 0u);
    ASSERT_EQ(companion->EnableStream(application.Get(), true), S_OK);
    ASSERT_EQ(companion->PushBuffer(application.Get(), frames), S_OK);
    ASSERT_TRUE(companion->WaitUntilDelivered());
    EXPECT_EQ(Hooks().PushedBytes(streams[0]), frames.size());
    EXPECT_EQ(Hooks().Levels(callbackId), (std::vector<float>{0.5f, 0.25f}));

    ASSERT_EQ(companion->DestroyStream(application.Get()), S_OK);
    ASSERT_TRUE(companion->WaitUntilDelivered());
    EXPECT_EQ(Hooks().Description(callbackId),
              u"<object id=\"" + callbackId + u"\" source=\"mix\"/>");
}

TEST_F(SystemAudioTest, PushSourceStartsItsSinkLazilyAndStopsOnlyWhatItStarted) {
    ComPtr<CVideoSourceAudioSystemPushSource> source(new CVideoSourceAudioSystemPushSource);
    EXPECT_EQ(source->GetSink(nullptr), E_POINTER);
    ComPtr<RecordingSink> sink(new RecordingSink);
    ASSERT_EQ(source->SetSink(sink.Get()), S_OK);
    ComPtr<IZorvicAudioEngineSink> held;
    ASSERT_EQ(source->GetSink(held.GetAddressOf()), S_OK);
    EXPECT_EQ(held.Get(), static_cast<IZorvicAudioEngineSink*>(sink.Get()));
    WAVEFORMATEXTENSIBLE format{};
    format.Format = FloatFormat(2, 44100);
    source->SetFormat(format);
    const BYTE data[16] = {};

    source->Push(data, 16);     // disabled: dropped
    source->SetEnabled(false);  // never started: no stop
    EXPECT_TRUE(sink->calls.empty());
    source->SetEnabled(true);
    source->Push(data, 16);
    source->Push(data, 8);
    source->SetEnabled(false);
    EXPECT_EQ(sink->calls,
              (std::vector<std::u16string>{u"start 2", u"push 2", u"push 1", u"stop"}));

    // A replaced sink that was started is stopped first.
    sink->calls.clear();
    source->SetEnabled(true);
    source->Push(data, 8);
    ComPtr<RecordingSink> next(new RecordingSink);
    ASSERT_EQ(source->SetSink(next.Get()), S_OK);
    EXPECT_EQ(sink->calls, (std::vector<std::u16string>{u"start 2", u"push 1", u"stop"}));
    source->Push(data, 8);
    EXPECT_EQ(next->calls, (std::vector<std::u16string>{u"start 2", u"push 1"}));
}

TEST_F(SystemAudioTest, StreamVolumesFollowTheApplicationAndItsMute) {
    ComPtr<CVideoSourceAudioSystemCB> callback = AttachedCallback();
    ComPtr<FakeStreamClient> client(new FakeStreamClient(FloatFormat(2, 48000)));
    ASSERT_EQ(callback->OnStreamCreated(client.Get()), S_OK);
    const std::u16string stream = StreamIds(*callback.Get()).at(0);

    const float volumes[] = {0.5f, 1.0f};
    client->SetAllVolumes(2, volumes);
    client->SetMasterVolume(0.5f, nullptr);
    ASSERT_EQ(callback->SetStreamEnabled(client.Get(), TRUE), S_OK);
    EXPECT_EQ(Hooks().Value(stream, u"effect:vol\\config"),
              u"volume:2.500000000e-01,5.000000000e-01");
    client->SetMute(TRUE, nullptr);
    ASSERT_EQ(callback->SetStreamEnabled(client.Get(), TRUE), S_OK);
    EXPECT_EQ(Hooks().Value(stream, u"effect:vol\\config"),
              u"volume:0.000000000e+00,0.000000000e+00");
    // The companion's own volume notice is taken as it comes; none at all clears the text.
    const float reported[] = {1.0f, 0.125f, 0.0f};
    ASSERT_EQ(callback->OnStreamVolume(client.Get(), reported, 3), S_OK);
    EXPECT_EQ(Hooks().Value(stream, u"effect:vol\\config"),
              u"volume:1.000000000e+00,1.250000000e-01,0.000000000e+00");
    ASSERT_EQ(callback->OnStreamVolume(client.Get(), reported, 0), S_OK);
    EXPECT_EQ(Hooks().Value(stream, u"effect:vol\\config"), u"");
}

TEST_F(SystemAudioTest, PreviewGoesToEveryStreamAndAnUnchangedOneUpdatesNothing) {
    ComPtr<CVideoSourceAudioSystemCB> callback = AttachedCallback();
    ComPtr<FakeStreamClient> client(new FakeStreamClient(FloatFormat(2, 48000)));
    ASSERT_EQ(callback->SetPreview(CString(u"{0.0.0.00000000}.{monitor}"), 1.0f), S_OK);
    ASSERT_EQ(callback->OnStreamCreated(client.Get()), S_OK);
    const std::u16string stream = StreamIds(*callback.Get()).at(0);
    EXPECT_EQ(Hooks().Description(stream),
              u"<object id=\"" + stream +
                  u"\" source=\"custom\"><effect id=\"vol\" name=\"volumech\" config=\"\"/>"
                  u"<preview enable=\"1\" device=\"{0.0.0.00000000}.{monitor}\" "
                  u"level=\"1.000000000e+00\"/></object>");

    auto updates = [&] {
        std::size_t count = 0;
        const std::string object(stream.begin(), stream.end());
        for (const auto& entry : Hooks().Journal().EntriesOf("Update")) {
            count += entry.object == object ? 1 : 0;
        }
        return count;
    };
    const std::size_t before = updates();
    ASSERT_EQ(callback->SetPreview(CString(u"{0.0.0.00000000}.{monitor}"), 1.0f), S_OK);
    EXPECT_EQ(updates(), before);
    ASSERT_EQ(callback->SetPreview(std::nullopt, 1.0f), S_OK);
    EXPECT_EQ(updates(), before + 1);
    EXPECT_EQ(Hooks().Description(stream),
              u"<object id=\"" + stream +
                  u"\" source=\"custom\"><effect id=\"vol\" name=\"volumech\" config=\"\"/>"
                  u"</object>");
}

TEST_F(SystemAudioTest, CallbackAnswersUnknownStreamsAndMissingArguments) {
    ComPtr<CVideoSourceAudioSystemCB> callback = AttachedCallback();
    ComPtr<FakeStreamClient> known(new FakeStreamClient(FloatFormat(2, 48000)));
    ComPtr<FakeStreamClient> unknown(new FakeStreamClient(FloatFormat(2, 48000)));
    ASSERT_EQ(callback->OnStreamCreated(known.Get()), S_OK);
    ComPtr<FakeBuffer> buffer(new FakeBuffer(FloatFrames({0.1f, 0.1f})));
    ComPtr<FakeBuffer> empty(new FakeBuffer({}));
    ComPtr<FakeBuffer> noData(new FakeBuffer(FloatFrames({0.1f}), true));

    EXPECT_EQ(callback->OnStreamCreated(nullptr), E_POINTER);
    EXPECT_EQ(callback->OnAudioData(known.Get(), nullptr), E_POINTER);
    EXPECT_EQ(callback->OnAudioData(unknown.Get(), buffer.Get()), E_INVALIDARG);
    EXPECT_EQ(callback->OnAudioData(known.Get(), empty.Get()), S_OK);
    EXPECT_EQ(callback->OnAudioData(known.Get(), noData.Get()), E_POINTER);
    EXPECT_EQ(callback->SetStreamEnabled(unknown.Get(), TRUE), E_INVALIDARG);
    EXPECT_EQ(callback->OnStreamVolume(unknown.Get(), nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(callback->OnStreamFormat(known.Get(), nullptr), S_OK);

    // Without a mix object there is nothing to put a stream into.
    HRESULT hr = S_OK;
    ComPtr<CVideoSourceAudioSystemCB> detached(new CVideoSourceAudioSystemCB(&hr));
    EXPECT_EQ(detached->OnStreamCreated(known.Get()), E_POINTER);  // no engine to register with
    EXPECT_EQ(detached->OnStreamDestroyed(known.Get()), E_UNEXPECTED);
    EXPECT_EQ(detached->AttachEngine(nullptr), E_POINTER);
}

// The stream key is the application's client: the callback holds it while the stream is known,
// so the address cannot be reused by a new client until the stream is destroyed.
TEST_F(SystemAudioTest, KnownStreamsKeepTheirClientUntilDestroyed) {
    ComPtr<CVideoSourceAudioSystemCB> callback = AttachedCallback();
    std::atomic<bool> gone{false};
    IAudioClient* key = nullptr;
    {
        ComPtr<FakeStreamClient> client(new FakeStreamClient(FloatFormat(2, 48000), &gone));
        key = client.Get();
        ASSERT_EQ(callback->OnStreamCreated(key), S_OK);
    }
    EXPECT_FALSE(gone);
    ASSERT_EQ(callback->OnStreamDestroyed(key), S_OK);
    EXPECT_TRUE(gone);
    EXPECT_EQ(callback->StreamCount(), 0u);
}

// Buffers flow on one thread while another creates and destroys the same streams: each buffer
// finds a live stream or none, never a freed one.
TEST_F(SystemAudioTest, StreamsDestroyedWhileBuffersFlow) {
    ComPtr<CVideoSourceAudioSystemCB> callback = AttachedCallback();
    constexpr int kClients = 3;
    std::vector<ComPtr<FakeStreamClient>> clients;
    for (int index = 0; index < kClients; ++index) {
        clients.emplace_back(new FakeStreamClient(FloatFormat(2, 48000)));
        ASSERT_EQ(callback->OnStreamCreated(clients.back().Get()), S_OK);
        ASSERT_EQ(callback->SetStreamEnabled(clients.back().Get(), TRUE), S_OK);
    }
    std::atomic<bool> done{false};
    std::atomic<int> delivered{0};
    std::thread data([&] {
        ComPtr<FakeBuffer> buffer(new FakeBuffer(FloatFrames({0.25f, 0.25f})));
        while (!done) {
            for (const ComPtr<FakeStreamClient>& client : clients) {
                if (callback->OnAudioData(client.Get(), buffer.Get()) == S_OK) {
                    ++delivered;
                }
            }
        }
    });
    for (int round = 0; round < 200; ++round) {
        IAudioClient* const key = clients[static_cast<std::size_t>(round % kClients)].Get();
        ASSERT_EQ(callback->OnStreamDestroyed(key), S_OK);
        ASSERT_EQ(callback->OnStreamCreated(key), S_OK);
        ASSERT_EQ(callback->SetStreamEnabled(key, TRUE), S_OK);
    }
    // Until the data thread has been seen to deliver, the churn proves nothing.
    while (delivered == 0) {
        std::this_thread::yield();
    }
    done = true;
    data.join();
    EXPECT_EQ(callback->StreamCount(), static_cast<std::size_t>(kClients));
    EXPECT_EQ(StreamIds(*callback.Get()).size(), static_cast<std::size_t>(kClients));
}

// ---- The sources mix and the sources' links to it. ----

class SourcesMixLinkTest : public SystemAudioTest {
protected:
    void SetUp() override {
        SystemAudioTest::SetUp();
        ASSERT_EQ(CreateAudioSourcesMix(mix.GetAddressOf()), S_OK);
        ASSERT_EQ(mix->AttachEngine(engine.Get()), S_OK);
    }
    std::vector<std::u16string> MixChildren() {
        return ChildIds(Hooks().Description(mix->Id().str()).value_or(u""));
    }
    std::u16string Capture(DWORD process) {
        const std::string number = std::to_string(process);
        return mix->Id().str() + u"-pidcapture-" + std::u16string(number.begin(), number.end());
    }
    ComPtr<CZorvicAudioEngineSourcesMix> mix;
};

TEST_F(SourcesMixLinkTest, OneProcessOfTwoSourcesIsCapturedOnceAndKeptUntilTheLastLetsGo) {
    AudioSystemLink first;
    AudioSystemLink second;
    ASSERT_EQ(first.AttachProcessId(mix.Get(), 42), S_OK);
    ASSERT_EQ(second.AttachProcessId(mix.Get(), 42), S_OK);
    EXPECT_EQ(mix->m_processes.at(42).count, 2u);
    EXPECT_EQ(Hooks().Description(Capture(42)),
              u"<object id=\"" + Capture(42) + u"\" source=\"pid:42\"/>");
    EXPECT_EQ(MixChildren(), (std::vector<std::u16string>{Capture(42)}));
    first.Release();
    EXPECT_EQ(mix->m_processes.at(42).count, 1u);
    EXPECT_EQ(MixChildren(), (std::vector<std::u16string>{Capture(42)}));
    second.Release();
    EXPECT_TRUE(mix->m_processes.empty());
    EXPECT_FALSE(Hooks().Description(Capture(42)));
    EXPECT_TRUE(MixChildren().empty());
    EXPECT_EQ(second.ProcessId(), 0u);
}

TEST_F(SourcesMixLinkTest, SwitchingFromObjectToProcessAddsTheProcessFirst) {
    AudioSystemLink link;
    ASSERT_EQ(link.AttachObject(mix.Get(), u"obj-src-a"), S_OK);
    ASSERT_EQ(link.AttachObject(mix.Get(), u"obj-src-a"), S_OK);  // re-applied: still one use
    EXPECT_EQ(mix->m_objectReferences.at(u"obj-src-a"), 1u);
    Hooks().Journal().Clear();
    ASSERT_EQ(link.AttachProcessId(mix.Get(), 7), S_OK);
    // The process's capture is made and mixed while the object is still in the mix, then the
    // object leaves.
    std::vector<std::string> mixes;
    for (const auto& entry : Hooks().Journal().EntriesOf("Update")) {
        mixes.push_back(entry.arguments);
    }
    ASSERT_EQ(mixes.size(), 2u);
    EXPECT_NE(mixes[0].find("obj-src-a"), std::string::npos);
    EXPECT_NE(mixes[0].find("-pidcapture-7"), std::string::npos);
    EXPECT_EQ(mixes[1].find("obj-src-a"), std::string::npos);
    EXPECT_NE(mixes[1].find("-pidcapture-7"), std::string::npos);
    EXPECT_TRUE(mix->m_objectReferences.empty());
    EXPECT_EQ(MixChildren(), (std::vector<std::u16string>{Capture(7)}));
    EXPECT_EQ(link.ObjectId(), u"");
    EXPECT_EQ(link.ProcessId(), 7u);
}

TEST_F(SourcesMixLinkTest, ArgumentsAndAMissingMixAreRefused) {
    AudioSystemLink link;
    EXPECT_EQ(link.AttachObject(nullptr, u"obj"), E_FAIL);
    EXPECT_EQ(link.AttachProcessId(nullptr, 3), E_FAIL);
    EXPECT_EQ(link.AttachProcessId(mix.Get(), 0), E_INVALIDARG);
    EXPECT_EQ(link.AttachObject(mix.Get(), u""), E_INVALIDARG);
    EXPECT_EQ(mix->RemoveObjectRef(u"never"), S_OK);
    EXPECT_EQ(mix->ReleaseProcessId(99), S_OK);
    ComPtr<CZorvicAudioEngineSourcesMix> detached;
    ASSERT_EQ(CreateAudioSourcesMix(detached.GetAddressOf()), S_OK);
    EXPECT_EQ(detached->AddProcessId(5), S_FALSE);
    EXPECT_EQ(detached->UpdateMix(), S_FALSE);
}

}  // namespace
