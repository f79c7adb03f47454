#include "engines/companions/system_audio_capture.h"

#include <algorithm>
#include <new>

#include "engines/companions/capture_buffer.h"
#include "engines/companions/companions_module.h"
#include "engines/companions/system_audio_endpoint.h"

namespace haldor::companions {
namespace {

constexpr char kSystemAudioCaptureKind[] = "SystemAudioCapture";
constexpr WORD kMaxChannels = 32;
constexpr std::chrono::seconds kDeliveryLimit{20};

bool UsableFormat(const WAVEFORMATEX& format) {
    return format.nChannels != 0 && format.nChannels <= kMaxChannels &&
           format.nSamplesPerSec != 0 && format.nBlockAlign != 0;
}

}  // namespace

SystemAudioCapture::SystemAudioCapture(IUnknown* outer)
    : ComObject(outer),
      m_link(std::make_shared<SystemAudioLink>()),
      m_endpoint(new SystemAudioEndpoint(m_link)),
      m_live(LiveObjects(), this, kSystemAudioCaptureKind),
      m_thread(std::make_unique<CallbackThread>()) {
    m_link->capture = this;
}

SystemAudioCapture::~SystemAudioCapture() {
    {
        std::lock_guard lock(m_link->lock);
        m_link->capture = nullptr;
    }
    m_thread.reset();
}

HRESULT SystemAudioCapture::Stop() {
    if (HRESULT failure = ScriptedFailure(kSystemAudioCaptureKind, "Stop", {}); FAILED(failure)) {
        return failure;
    }
    std::lock_guard lock(m_lock);
    m_started = false;
    return Journaled(kSystemAudioCaptureKind, "Stop", {}, S_OK);
}

HRESULT SystemAudioCapture::Start(const WAVEFORMATEX* format) {
    std::string arguments = format == nullptr
                                ? std::string("(null)")
                                : "tag=" + std::to_string(format->wFormatTag) +
                                      " channels=" + std::to_string(format->nChannels) +
                                      " rate=" + std::to_string(format->nSamplesPerSec);
    if (HRESULT failure = ScriptedFailure(kSystemAudioCaptureKind, "Start", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (format == nullptr) {
        return Journaled(kSystemAudioCaptureKind, "Start", arguments, E_POINTER);
    }
    if (!UsableFormat(*format)) {
        return Journaled(kSystemAudioCaptureKind, "Start", arguments, E_INVALIDARG);
    }
    std::lock_guard lock(m_lock);
    if (!m_callback) {
        return Journaled(kSystemAudioCaptureKind, "Start", arguments, E_UNEXPECTED);
    }
    m_started = true;
    return Journaled(kSystemAudioCaptureKind, "Start", arguments, S_OK);
}

HRESULT SystemAudioCapture::RegisterCallback(IMMAudioRenderCallback2* callback) {
    std::string arguments = callback == nullptr ? "(null)" : "callback";
    if (HRESULT failure = ScriptedFailure(kSystemAudioCaptureKind, "RegisterCallback", arguments);
        FAILED(failure)) {
        return failure;
    }
    ComPtr<IMMAudioRenderCallback2> old;  // released after the lock
    {
        std::lock_guard lock(m_lock);
        old = std::move(m_callback);
        m_callback = callback;
        if (callback == nullptr) {
            m_started = false;
        }
    }
    return Journaled(kSystemAudioCaptureKind, "RegisterCallback", arguments, S_OK);
}

HRESULT SystemAudioCapture::GetCount(UINT* count) {
    if (HRESULT failure = ScriptedFailure(kSystemAudioCaptureKind, "GetCount", {});
        FAILED(failure)) {
        return failure;
    }
    if (count == nullptr) {
        return Journaled(kSystemAudioCaptureKind, "GetCount", {}, E_POINTER);
    }
    *count = 1;
    return Journaled(kSystemAudioCaptureKind, "GetCount", {}, S_OK);
}

HRESULT SystemAudioCapture::Item(UINT index, IMMDevice** device) {
    std::string arguments = std::to_string(index);
    if (HRESULT failure = ScriptedFailure(kSystemAudioCaptureKind, "Item", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (device == nullptr) {
        return Journaled(kSystemAudioCaptureKind, "Item", arguments, E_POINTER);
    }
    *device = nullptr;
    if (index != 0) {
        return Journaled(kSystemAudioCaptureKind, "Item", arguments, E_INVALIDARG);
    }
    *device = m_endpoint.Get();
    (*device)->AddRef();
    return Journaled(kSystemAudioCaptureKind, "Item", arguments, S_OK);
}

ComPtr<SimulatedStreamClient> SystemAudioCapture::FindStream(IAudioClient* stream) {
    std::lock_guard lock(m_lock);
    for (const ComPtr<SimulatedStreamClient>& known : m_streams) {
        if (static_cast<IAudioClient*>(known.Get()) == stream) {
            return known;
        }
    }
    return nullptr;
}

void SystemAudioCapture::Deliver(const char* operation,
                                 std::function<HRESULT(IMMAudioRenderCallback2*)> call) {
    m_thread->Post([this, operation, call = std::move(call)] {
        ComPtr<IMMAudioRenderCallback2> callback;
        {
            std::lock_guard lock(m_lock);
            callback = m_callback;
        }
        if (callback) {
            Journaled(kSystemAudioCaptureKind, operation, "delivered", call(callback.Get()));
        }
    });
}

HRESULT SystemAudioCapture::CreateStream(const WAVEFORMATEX& format, ComPtr<IAudioClient>* stream) {
    if (!UsableFormat(format)) {
        return E_INVALIDARG;
    }
    ComPtr<SimulatedStreamClient> client(new (std::nothrow) SimulatedStreamClient(format));
    if (!client) {
        return E_OUTOFMEMORY;
    }
    {
        std::lock_guard lock(m_lock);
        m_streams.push_back(client);
    }
    ComPtr<IAudioClient> key(client.Get());
    Deliver("OnStreamCreated", [key](IMMAudioRenderCallback2* callback) {
        return callback->OnStreamCreated(key.Get());
    });
    *stream = key;
    return S_OK;
}

HRESULT SystemAudioCapture::DestroyStream(IAudioClient* stream) {
    ComPtr<SimulatedStreamClient> client = FindStream(stream);
    if (!client) {
        return E_INVALIDARG;
    }
    {
        std::lock_guard lock(m_lock);
        std::erase(m_streams, client);
    }
    ComPtr<IAudioClient> key(stream);
    Deliver("OnStreamDestroyed", [key](IMMAudioRenderCallback2* callback) {
        return callback->OnStreamDestroyed(key.Get());
    });
    return S_OK;
}

HRESULT SystemAudioCapture::EnableStream(IAudioClient* stream, bool enabled) {
    if (!FindStream(stream)) {
        return E_INVALIDARG;
    }
    ComPtr<IAudioClient> key(stream);
    Deliver("SetStreamEnabled", [key, enabled](IMMAudioRenderCallback2* callback) {
        return callback->SetStreamEnabled(key.Get(), enabled ? TRUE : FALSE);
    });
    return S_OK;
}

HRESULT SystemAudioCapture::ChangeStreamVolume(IAudioClient* stream,
                                               const std::vector<float>& volumes) {
    ComPtr<SimulatedStreamClient> client = FindStream(stream);
    if (!client) {
        return E_INVALIDARG;
    }
    HRESULT hr = client->SetAllVolumes(static_cast<UINT>(volumes.size()), volumes.data());
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IAudioClient> key(stream);
    Deliver("OnStreamVolume", [key, volumes](IMMAudioRenderCallback2* callback) {
        return callback->OnStreamVolume(key.Get(), volumes.data(),
                                        static_cast<UINT>(volumes.size()));
    });
    return S_OK;
}

HRESULT SystemAudioCapture::PushBuffer(IAudioClient* stream, std::vector<BYTE> bytes) {
    ComPtr<SimulatedStreamClient> client = FindStream(stream);
    if (!client) {
        return E_INVALIDARG;
    }
    if (!Started()) {
        return S_FALSE;
    }
    ComPtr<IZorvicAudioCaptureBuffer> buffer(
        new (std::nothrow) CaptureBuffer(std::move(bytes), client->Format().nBlockAlign));
    if (!buffer) {
        return E_OUTOFMEMORY;
    }
    if (m_waitingBuffers.fetch_add(1) >= kMaxWaitingBuffers) {
        --m_waitingBuffers;
        return S_FALSE;
    }
    // Counted down when the call has run or is dropped with the thread.
    std::shared_ptr<void> waiting(nullptr, [this](void*) { --m_waitingBuffers; });
    ComPtr<IAudioClient> key(stream);
    Deliver("OnAudioData", [key, buffer, waiting](IMMAudioRenderCallback2* callback) {
        return callback->OnAudioData(key.Get(), buffer.Get());
    });
    return S_OK;
}

bool SystemAudioCapture::WaitUntilDelivered() {
    return m_thread->WaitUntilIdle(kDeliveryLimit);
}

DWORD SystemAudioCapture::CallbackThreadId() {
    return m_thread->ThreadId();
}

bool SystemAudioCapture::Started() {
    std::lock_guard lock(m_lock);
    return m_started;
}

}  // namespace haldor::companions
