// The system-audio capture companion: it provides one render endpoint and reports every stream
// rendered on it to the host's callback, which is called on the companion's own thread.
//
// Simulated: applications and their sound are made by tests (companions_testing.h): streams are
// created with a mix format and destroyed, enabled and disabled, given channel volumes, and fed
// buffers, which are delivered while the capture is started.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engines/companions/callback_thread.h"
#include "engines/companions/simulated_stream_client.h"
#include "engines/companions/system_audio_endpoint.h"
#include "engines/companions/system_audio_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace haldor::companions {

inline constexpr std::size_t kMaxWaitingBuffers = 64;

class SystemAudioCapture final
    : public ComObject<IZorvicSystemAudioCapture, IZorvicSystemAudioCallbackRegistration,
                       IMMDeviceCollection> {
public:
    explicit SystemAudioCapture(IUnknown* outer = nullptr);
    // Ends the companion's thread before the streams and the callback are released.
    ~SystemAudioCapture() override;

    HRESULT Stop() override;
    HRESULT Start(const WAVEFORMATEX* format) override;
    HRESULT RegisterCallback(IMMAudioRenderCallback2* callback) override;
    HRESULT GetCount(UINT* count) override;
    HRESULT Item(UINT index, IMMDevice** device) override;

    // The simulation. Each reaches the callback on the companion's thread; E_INVALIDARG for a
    // stream this companion did not make (or destroyed), E_INVALIDARG for a format without
    // channels or with more than 32.
    HRESULT CreateStream(const WAVEFORMATEX& format, ComPtr<IAudioClient>* stream);
    HRESULT DestroyStream(IAudioClient* stream);
    HRESULT EnableStream(IAudioClient* stream, bool enabled);
    // Sets the stream's channel volumes and reports them.
    HRESULT ChangeStreamVolume(IAudioClient* stream, const std::vector<float>& volumes);
    // Dropped (S_FALSE) while the capture is not started, and while kMaxWaitingBuffers buffers
    // wait to be delivered (a callback that cannot keep up loses sound, not memory).
    HRESULT PushBuffer(IAudioClient* stream, std::vector<BYTE> bytes);

    bool WaitUntilDelivered();
    DWORD CallbackThreadId();
    bool Started();

private:
    ComPtr<SimulatedStreamClient> FindStream(IAudioClient* stream);
    // Runs `call` with the callback on the companion's thread; journals its result under
    // `operation`. Nothing happens without a callback.
    void Deliver(const char* operation, std::function<HRESULT(IMMAudioRenderCallback2*)> call);

    const std::shared_ptr<SystemAudioLink> m_link;  // first: the endpoint is made with it
    std::atomic<std::size_t> m_waitingBuffers{0};
    std::mutex m_lock;
    ComPtr<IMMAudioRenderCallback2> m_callback;
    bool m_started = false;
    std::vector<ComPtr<SimulatedStreamClient>> m_streams;
    ComPtr<IMMDevice> m_endpoint;
    LiveObjectToken m_live;
    std::unique_ptr<CallbackThread> m_thread;
};

}  // namespace haldor::companions
