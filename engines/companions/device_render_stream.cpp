#include "engines/companions/device_render_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engines/companions/companions_module.h"
#include "engines/companions/proxy_audio_objects.h"
#include "engines/engine_support/endpoint_capture.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::companions {
namespace {

// What the endpoint holds of the stream: enough for the lead and a graph's slowest tick.
constexpr REFERENCE_TIME kDeviceBuffer = 500 * 10'000;
// Blocks off their time by less than this play where they fall.
constexpr LONGLONG kTimingTolerance = 5 * 10'000;
// An endpoint that cannot be opened is tried again after this long (ms).
constexpr ULONGLONG kRetryMs = 1000;
constexpr LONGLONG kUnitsPerSecond = 10'000'000;

bool NamesDefault(const std::u16string& endpoint) {
    return endpoint.empty() || endpoint == u"default";
}

}  // namespace

DeviceRenderStream::DeviceRenderStream(std::u16string endpoint)
    : m_endpoint(std::move(endpoint)), m_live(LiveObjects(), this, "device render stream") {}

DeviceRenderStream::~DeviceRenderStream() {
    std::lock_guard lock(m_lock);
    CloseLocked();
}

HRESULT DeviceRenderStream::Start(const WAVEFORMATEX* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    if (!IsFloatWaveFormat(*format) || format->nChannels == 0 ||
        format->nChannels > kMaxAudioChannels || format->nBlockAlign != format->nChannels * 4 ||
        format->nSamplesPerSec == 0) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_lock);
    CloseLocked();
    m_format = *format;
    m_format->cbSize = 0;
    m_format->wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    m_nextTry = 0;
    EnsureOpenLocked();
    return S_OK;
}

HRESULT DeviceRenderStream::Stop() {
    std::lock_guard lock(m_lock);
    CloseLocked();
    m_format.reset();
    return S_OK;
}

HRESULT DeviceRenderStream::GetLead(LONGLONG* lead) {
    if (lead == nullptr) {
        return E_POINTER;
    }
    *lead = kDeviceStreamLead;
    return S_OK;
}

bool DeviceRenderStream::EnsureOpenLocked() {
    if (m_client && NamesDefault(m_endpoint) && devices::EndpointChangeCount() != m_seenChanges) {
        bool loopback = false;
        m_seenChanges = devices::EndpointChangeCount();
        if (sound::DeviceEndpointId(u"default", &loopback) != m_openId) {
            CloseLocked();  // the default moved: play on the new one
            m_nextTry = 0;
        }
    }
    if (m_client) {
        return true;
    }
    const ULONGLONG now = GetTickCount64();
    if (now < m_nextTry) {
        return false;
    }
    m_nextTry = now + kRetryMs;
    m_seenChanges = devices::EndpointChangeCount();
    bool loopback = false;
    const std::u16string id =
        sound::DeviceEndpointId(NamesDefault(m_endpoint) ? u"default" : m_endpoint, &loopback);
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    ComPtr<IAudioClient> client;
    ComPtr<IAudioRenderClient> render;
    ComPtr<IAudioClock> clock;
    UINT32 bufferFrames = 0;
    // A render endpoint is one heard through its loopback.
    if (id.empty() || !loopback ||
        FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                uuidof<IMMDeviceEnumerator>(),
                                reinterpret_cast<void**>(enumerator.GetAddressOf()))) ||
        FAILED(enumerator->GetDevice(id.c_str(), device.GetAddressOf())) ||
        FAILED(device->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void**>(client.GetAddressOf()))) ||
        FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, kDeviceBuffer, 0, &*m_format,
                                  nullptr)) ||
        FAILED(client->GetBufferSize(&bufferFrames)) ||
        FAILED(client->GetService(uuidof<IAudioRenderClient>(),
                                  reinterpret_cast<void**>(render.GetAddressOf()))) ||
        FAILED(client->GetService(uuidof<IAudioClock>(),
                                  reinterpret_cast<void**>(clock.GetAddressOf()))) ||
        FAILED(client->Start())) {
        return false;
    }
    m_client = std::move(client);
    m_render = std::move(render);
    m_clock = std::move(clock);
    m_openId = id;
    m_bufferFrames = bufferFrames;
    m_written = 0;
    return true;
}

void DeviceRenderStream::CloseLocked() {
    if (m_client) {
        m_client->Stop();
        m_client->Reset();
    }
    m_clock = nullptr;
    m_render = nullptr;
    m_client = nullptr;
    m_openId.clear();
}

HRESULT DeviceRenderStream::WriteLocked(const float* samples, UINT32 frames) {
    UINT32 padding = 0;
    HRESULT hr = m_client->GetCurrentPadding(&padding);
    frames = std::min(frames, m_bufferFrames - std::min(padding, m_bufferFrames));
    BYTE* buffer = nullptr;
    if (SUCCEEDED(hr) && frames > 0) {
        hr = m_render->GetBuffer(frames, &buffer);
        if (SUCCEEDED(hr)) {
            if (samples != nullptr) {
                std::memcpy(buffer, samples,
                            static_cast<std::size_t>(frames) * m_format->nBlockAlign);
            }
            hr = m_render->ReleaseBuffer(
                frames, samples == nullptr ? AUDCLNT_BUFFERFLAGS_RENDER_SILENT : 0);
        }
    }
    if (FAILED(hr)) {
        CloseLocked();  // the endpoint went: try again later
        return S_OK;
    }
    m_written += frames;
    return S_OK;
}

HRESULT DeviceRenderStream::Push(const BYTE* data, ULONG bytes) {
    return Feed(data, bytes, std::nullopt);
}

HRESULT DeviceRenderStream::PushAt(LONGLONG time, const BYTE* data, ULONG bytes) {
    return Feed(data, bytes, time);
}

HRESULT DeviceRenderStream::Feed(const BYTE* data, ULONG bytes, std::optional<LONGLONG> time) {
    if (data == nullptr && bytes != 0) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    if (!m_format) {
        return E_UNEXPECTED;
    }
    if (!EnsureOpenLocked()) {
        return S_OK;  // nowhere to play now: the sound is dropped
    }
    const auto* samples = reinterpret_cast<const float*>(data);
    UINT32 frames = bytes / m_format->nBlockAlign;
    if (time) {
        const LONGLONG rate = m_format->nSamplesPerSec;
        UINT64 position = 0;
        UINT64 when = 0;
        if (FAILED(m_clock->GetPosition(&position, &when))) {
            CloseLocked();
            return S_OK;
        }
        // When the block would be heard behind what is queued.
        const auto queued = static_cast<LONGLONG>(m_written - std::min(position, m_written));
        const LONGLONG expected = static_cast<LONGLONG>(when) + queued * kUnitsPerSecond / rate;
        const LONGLONG off = *time - expected;
        if (off > kTimingTolerance) {
            // Early: silence until its time.
            WriteLocked(nullptr, static_cast<UINT32>(std::min<LONGLONG>(
                                     off * rate / kUnitsPerSecond, m_bufferFrames)));
        } else if (off < -kTimingTolerance) {
            // Late: what should have been heard already is dropped.
            const auto late =
                static_cast<UINT32>(std::min<LONGLONG>(-off * rate / kUnitsPerSecond, frames));
            samples += static_cast<std::size_t>(late) * m_format->nChannels;
            frames -= late;
        }
    }
    if (frames == 0 || !m_client) {
        return S_OK;
    }
    return WriteLocked(samples, frames);
}

DeviceRenderer::DeviceRenderer() : m_live(LiveObjects(), this, "render device") {}

HRESULT DeviceRenderer::CreateDeviceStream(const WCHAR* endpoint, IZorvicAudioEngineSink** stream) {
    if (stream == nullptr) {
        return E_POINTER;
    }
    *stream = nullptr;
    auto* made = new (std::nothrow) DeviceRenderStream(endpoint != nullptr ? endpoint : u"");
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    return Journaled(
        kAudioProxyChannelKind, "CreateDeviceStream", JournalText(endpoint),
        GetInterface(static_cast<IZorvicAudioEngineSink*>(made), reinterpret_cast<void**>(stream)));
}

}  // namespace haldor::companions
