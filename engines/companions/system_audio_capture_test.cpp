#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engines/companions/companions_test_support.h"
#include "engines/companions/system_audio_capture.h"
#include "engines/companions/system_audio_interfaces.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/task_mem.h"
#include "platform/kernel/threads.h"

namespace haldor::companions::testing {
namespace {

// What the host's callback heard, with the thread each call came on.
class RecordingRenderCallback final : public ComObject<IMMAudioRenderCallback2> {
public:
    struct Call {
        std::string operation;
        IAudioClient* stream;
        DWORD thread;
        std::vector<BYTE> data;
        std::vector<float> volumes;
    };

    HRESULT OnAudioData(IAudioClient* stream, IZorvicAudioCaptureBuffer* buffer) override {
        UINT length = 0;
        UINT frames = 0;
        const BYTE* data = nullptr;
        buffer->GetByteLength(&length);
        buffer->GetFrameCount(&frames);
        buffer->GetData(&data);
        Record({"OnAudioData:" + std::to_string(frames),
                stream,
                GetCurrentThreadId(),
                std::vector<BYTE>(data, data + length),
                {}});
        return S_OK;
    }
    HRESULT SetStreamEnabled(IAudioClient* stream, BOOL enabled) override {
        Record(
            {"SetStreamEnabled:" + std::to_string(enabled), stream, GetCurrentThreadId(), {}, {}});
        return S_OK;
    }
    HRESULT OnStreamFormat(IAudioClient* stream, const WAVEFORMATEX*) override {
        Record({"OnStreamFormat", stream, GetCurrentThreadId(), {}, {}});
        return S_OK;
    }
    HRESULT OnStreamVolume(IAudioClient* stream, const float* volumes, UINT count) override {
        Record({"OnStreamVolume",
                stream,
                GetCurrentThreadId(),
                {},
                std::vector<float>(volumes, volumes + count)});
        return S_OK;
    }
    HRESULT OnStreamCreated(IAudioClient* stream) override {
        // The host reads the new stream's format at once, as its callback does.
        WAVEFORMATEX* format = nullptr;
        HRESULT hr = stream->GetMixFormat(&format);
        Record({"OnStreamCreated:" + std::to_string(SUCCEEDED(hr) ? format->nChannels : 0),
                stream,
                GetCurrentThreadId(),
                {},
                {}});
        CoTaskMemFree(format);
        return S_OK;
    }
    HRESULT OnStreamDestroyed(IAudioClient* stream) override {
        Record({"OnStreamDestroyed", stream, GetCurrentThreadId(), {}, {}});
        return S_OK;
    }

    std::vector<Call> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

private:
    void Record(Call call) {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }

    std::mutex m_lock;
    std::vector<Call> m_calls;
};

WAVEFORMATEX StereoFloat() {
    return {WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 384000, 8, 32, 0};
}

class SystemAudioCaptureTest : public CompanionsTest {
protected:
    void SetUp() override {
        CompanionsTest::SetUp();
        capture = Create<IZorvicSystemAudioCapture>(CLSID_ZorvicSystemAudioCapture);
        ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
        ASSERT_EQ(capture.As(&registration), S_OK);
        ASSERT_EQ(registration->RegisterCallback(callback.Get()), S_OK);
        hooks.emplace(*companions_testing::SystemAudioHooks::Of(capture.Get()));
    }

    void TearDown() override {
        hooks.reset();
        capture.Reset();
        callback.Reset();
        CompanionsTest::TearDown();
    }

    haldor::testing::Watchdog watchdog;
    ComPtr<RecordingRenderCallback> callback{new RecordingRenderCallback};
    ComPtr<IZorvicSystemAudioCapture> capture;
    std::optional<companions_testing::SystemAudioHooks> hooks;
};

TEST_F(SystemAudioCaptureTest, OffersOneRenderEndpoint) {
    ComPtr<IMMDeviceCollection> devices;
    ASSERT_EQ(capture.As(&devices), S_OK);
    UINT count = 0;
    ASSERT_EQ(devices->GetCount(&count), S_OK);
    ASSERT_EQ(count, 1u);
    ComPtr<IMMDevice> device;
    EXPECT_EQ(devices->Item(1, device.GetAddressOf()), E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(devices->Item(0, device.GetAddressOf()), S_OK);
    ComPtr<IMMEndpoint> endpoint;
    ASSERT_EQ(device.As(&endpoint), S_OK);
    EDataFlow flow = eCapture;
    ASSERT_EQ(endpoint->GetDataFlow(&flow), S_OK);
    EXPECT_EQ(flow, eRender);
    LPWSTR id = nullptr;
    ASSERT_EQ(device->GetId(&id), S_OK);
    EXPECT_FALSE(std::u16string(id).empty());
    CoTaskMemFree(id);
}

// The capture starts in formats of up to 32 channels and refuses one more.
TEST_F(SystemAudioCaptureTest, StartsWithUpToItsChannelLimitAndRefusesOneMore) {
    WAVEFORMATEX widest{WAVE_FORMAT_IEEE_FLOAT, 32, 48000, 48000 * 128, 128, 32, 0};
    EXPECT_EQ(capture->Start(&widest), S_OK);
    EXPECT_EQ(capture->Stop(), S_OK);
    WAVEFORMATEX tooWide{WAVE_FORMAT_IEEE_FLOAT, 33, 48000, 48000 * 132, 132, 32, 0};
    EXPECT_EQ(capture->Start(&tooWide), E_INVALIDARG);
}

TEST_F(SystemAudioCaptureTest, StreamsReachTheCallbackOnTheCompanionsThread) {
    WAVEFORMATEX format = StereoFloat();
    ASSERT_EQ(capture->Start(&format), S_OK);
    ComPtr<IAudioClient> stream;
    ASSERT_EQ(hooks->CreateStream(StereoFloat(), &stream), S_OK);
    ASSERT_EQ(hooks->EnableStream(stream.Get(), true), S_OK);
    ASSERT_EQ(hooks->ChangeStreamVolume(stream.Get(), {0.5f, 0.25f}), S_OK);
    std::vector<BYTE> bytes(16);
    float samples[] = {0.5f, -0.5f, 0.25f, 0.0f};
    std::memcpy(bytes.data(), samples, sizeof(samples));
    ASSERT_EQ(hooks->PushBuffer(stream.Get(), bytes), S_OK);
    ASSERT_EQ(hooks->DestroyStream(stream.Get()), S_OK);
    ASSERT_TRUE(hooks->WaitUntilDelivered());

    std::vector<RecordingRenderCallback::Call> calls = callback->Calls();
    std::vector<std::string> operations;
    for (const auto& call : calls) {
        operations.push_back(call.operation);
        EXPECT_EQ(call.stream, stream.Get());
        EXPECT_EQ(call.thread, hooks->CallbackThreadId());
        EXPECT_NE(call.thread, GetCurrentThreadId());
    }
    EXPECT_EQ(operations,
              (std::vector<std::string>{"OnStreamCreated:2", "SetStreamEnabled:1", "OnStreamVolume",
                                        "OnAudioData:2", "OnStreamDestroyed"}));
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].volumes, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(calls[3].data, bytes);

    // The stream's own volume service holds what was reported.
    ComPtr<IAudioStreamVolume> volume;
    ASSERT_EQ(stream->GetService(uuidof<IAudioStreamVolume>(),
                                 reinterpret_cast<void**>(volume.GetAddressOf())),
              S_OK);
    float levels[2] = {};
    ASSERT_EQ(volume->GetAllVolumes(2, levels), S_OK);
    EXPECT_EQ(levels[1], 0.25f);

    // Destroyed, the stream is unknown.
    EXPECT_EQ(hooks->PushBuffer(stream.Get(), bytes), E_INVALIDARG);
    EXPECT_EQ(hooks->EnableStream(stream.Get(), false), E_INVALIDARG);
}

TEST_F(SystemAudioCaptureTest, BuffersFlowOnlyWhileStarted) {
    ComPtr<IAudioClient> stream;
    ASSERT_EQ(hooks->CreateStream(StereoFloat(), &stream), S_OK);
    EXPECT_EQ(hooks->PushBuffer(stream.Get(), std::vector<BYTE>(8)), S_FALSE);
    WAVEFORMATEX format = StereoFloat();
    ASSERT_EQ(capture->Start(&format), S_OK);
    EXPECT_EQ(hooks->PushBuffer(stream.Get(), std::vector<BYTE>(8)), S_OK);
    ASSERT_EQ(capture->Stop(), S_OK);
    EXPECT_EQ(hooks->PushBuffer(stream.Get(), std::vector<BYTE>(8)), S_FALSE);
    ASSERT_TRUE(hooks->WaitUntilDelivered());
    EXPECT_EQ(companions_testing::Journal().CountOf("OnAudioData"), 1u);
    // Released with a stream still alive: the fixture checks nothing is left.
}

TEST_F(SystemAudioCaptureTest, StartNeedsACallbackAndAUsableFormat) {
    WAVEFORMATEX absurd = StereoFloat();
    absurd.nChannels = 500;
    EXPECT_EQ(capture->Start(&absurd), E_INVALIDARG);
    EXPECT_EQ(capture->Start(nullptr), E_POINTER);
    ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
    ASSERT_EQ(capture.As(&registration), S_OK);
    ASSERT_EQ(registration->RegisterCallback(nullptr), S_OK);
    WAVEFORMATEX format = StereoFloat();
    EXPECT_EQ(capture->Start(&format), E_UNEXPECTED);
    ComPtr<IAudioClient> stream;
    EXPECT_EQ(hooks->CreateStream(absurd, &stream), E_INVALIDARG);
}

// A graph playing into the companion's endpoint is one more stream to the host: created at its
// start, its sound as buffers, destroyed at its stop.
TEST_F(SystemAudioCaptureTest, AStreamPlayedIntoTheEndpointReachesTheCallback) {
    WAVEFORMATEX format = StereoFloat();
    ASSERT_EQ(capture->Start(&format), S_OK);
    ComPtr<IMMDeviceCollection> devices;
    ASSERT_EQ(capture.As(&devices), S_OK);
    ComPtr<IMMDevice> device;
    ASSERT_EQ(devices->Item(0, device.GetAddressOf()), S_OK);
    ComPtr<IZorvicAudioRenderEndpoint> endpoint;
    ASSERT_EQ(device.As(&endpoint), S_OK);
    ComPtr<IZorvicAudioEngineSink> played;
    ASSERT_EQ(endpoint->CreateStream(played.GetAddressOf()), S_OK);
    const float samples[] = {0.5f, -0.5f, 0.25f, 0.0f};
    const auto* bytes = reinterpret_cast<const BYTE*>(samples);
    EXPECT_EQ(played->Push(bytes, sizeof(samples)), E_UNEXPECTED);  // not started
    ASSERT_EQ(played->Start(&format), S_OK);
    ASSERT_EQ(played->Push(bytes, sizeof(samples)), S_OK);
    ASSERT_EQ(played->Stop(), S_OK);
    ASSERT_TRUE(hooks->WaitUntilDelivered());

    std::vector<RecordingRenderCallback::Call> calls = callback->Calls();
    std::vector<std::string> operations;
    for (const auto& call : calls) {
        operations.push_back(call.operation);
        EXPECT_EQ(call.stream, calls[0].stream);
    }
    // A started stream is enabled before its sound comes, or the host would drop it.
    EXPECT_EQ(operations, (std::vector<std::string>{"OnStreamCreated:2", "SetStreamEnabled:1",
                                                    "OnAudioData:2", "OnStreamDestroyed"}));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].data, std::vector<BYTE>(bytes, bytes + sizeof(samples)));

    // A stream that outlives the companion fails its calls and is released safely.
    ASSERT_EQ(played->Start(&format), S_OK);
    hooks.reset();
    capture.Reset();
    devices.Reset();
    EXPECT_EQ(played->Push(bytes, sizeof(samples)), E_UNEXPECTED);
    EXPECT_EQ(played->Start(&format), E_UNEXPECTED);
}

// A callback that takes its time holds back a bounded number of buffers; the rest are dropped.
TEST_F(SystemAudioCaptureTest, BuffersWaitingForASlowCallbackAreBounded) {
    class SlowCallback final : public ComObject<IMMAudioRenderCallback2> {
    public:
        HRESULT OnAudioData(IAudioClient*, IZorvicAudioCaptureBuffer*) override {
            std::unique_lock lock(m_lock);
            m_released.wait(lock, [this] { return m_open; });
            return S_OK;
        }
        HRESULT SetStreamEnabled(IAudioClient*, BOOL) override { return S_OK; }
        HRESULT OnStreamFormat(IAudioClient*, const WAVEFORMATEX*) override { return S_OK; }
        HRESULT OnStreamVolume(IAudioClient*, const float*, UINT) override { return S_OK; }
        HRESULT OnStreamCreated(IAudioClient*) override { return S_OK; }
        HRESULT OnStreamDestroyed(IAudioClient*) override { return S_OK; }
        void Open() {
            std::lock_guard lock(m_lock);
            m_open = true;
            m_released.notify_all();
        }

    private:
        std::mutex m_lock;
        std::condition_variable m_released;
        bool m_open = false;
    };
    ComPtr<SlowCallback> slow(new SlowCallback);
    ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
    ASSERT_EQ(capture.As(&registration), S_OK);
    ASSERT_EQ(registration->RegisterCallback(slow.Get()), S_OK);
    WAVEFORMATEX format = StereoFloat();
    ASSERT_EQ(capture->Start(&format), S_OK);
    ComPtr<IAudioClient> stream;
    ASSERT_EQ(hooks->CreateStream(StereoFloat(), &stream), S_OK);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < kMaxWaitingBuffers + 5; ++i) {
        dropped += hooks->PushBuffer(stream.Get(), std::vector<BYTE>(8)) == S_FALSE ? 1 : 0;
    }
    EXPECT_EQ(dropped, 5u);
    slow->Open();
    ASSERT_TRUE(hooks->WaitUntilDelivered());
    // Delivered, the buffers no longer count.
    EXPECT_EQ(hooks->PushBuffer(stream.Get(), std::vector<BYTE>(8)), S_OK);
    ASSERT_TRUE(hooks->WaitUntilDelivered());
}

}  // namespace
}  // namespace haldor::companions::testing
