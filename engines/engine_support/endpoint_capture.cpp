#include "engines/engine_support/endpoint_capture.h"

#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/mix_frames.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::sound {
namespace {

constexpr DWORD kMixRate = kMixSampleRate;
// What a capture keeps for its readers; its device holds as much of what is not read yet, so
// that readers who look seldom (a recording just started) still find it.
constexpr int kKeptSeconds = 4;
constexpr std::size_t kKeptFrames = std::size_t{kMixRate} * kKeptSeconds;
constexpr REFERENCE_TIME kDeviceBuffer = REFERENCE_TIME{10'000'000} * kKeptSeconds;
// Pieces heard within this of where the one before ended follow it without gap or overlap.
constexpr LONGLONG kPlacementSlackFrames = kMixRate / 50;
// A device that cannot be opened is tried again after this long (ms).
constexpr ULONGLONG kRetryMs = 1000;

bool FollowsDefault(std::u16string_view source) {
    return source == u"default" || source == u"default:0" || source == u"default:1";
}

std::u16string IdOf(IMMDevice* device) {
    LPWSTR id = nullptr;
    if (device == nullptr || FAILED(device->GetId(&id)) || id == nullptr) {
        return u"";
    }
    std::u16string text = id;
    CoTaskMemFree(id);
    return text;
}

CaptureFormat UsableFormat(CaptureFormat format) {
    if (format.rate == 0) {
        format.rate = kMixRate;
    }
    if (format.channels == 0) {
        format.channels = 2;
    }
    return format;
}

}  // namespace

EndpointCapture::EndpointCapture(std::u16string source, CaptureFormat format)
    : m_source(std::move(source)),
      m_format(UsableFormat(format)),
      m_converter(m_format.rate, m_format.channels, kMixRate, 2),
      m_sound(kKeptFrames, kPlacementSlackFrames) {
    std::lock_guard lock(m_lock);
    OpenLocked();
}

EndpointCapture::~EndpointCapture() {
    std::lock_guard lock(m_lock);
    CloseLocked();
}

bool EndpointCapture::Hears(std::u16string_view source) {
    return !source.empty() && source != u"mix" && source != u"custom" &&
           !source.starts_with(u"pid:");
}

std::u16string DeviceEndpointId(std::u16string_view source, bool* loopback) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                uuidof<IMMDeviceEnumerator>(),
                                reinterpret_cast<void**>(enumerator.GetAddressOf())))) {
        return u"";
    }
    ComPtr<IMMDevice> device;
    if (FollowsDefault(source)) {
        const bool capture = source == u"default:1";
        *loopback = !capture;
        enumerator->GetDefaultAudioEndpoint(capture ? eCapture : eRender, eConsole,
                                            device.GetAddressOf());
        return IdOf(device.Get());
    }
    ComPtr<IMMEndpoint> endpoint;
    EDataFlow flow = eCapture;
    const std::u16string id(source);
    if (FAILED(enumerator->GetDevice(id.c_str(), device.GetAddressOf())) ||
        FAILED(device.As(&endpoint)) || FAILED(endpoint->GetDataFlow(&flow))) {
        return u"";
    }
    *loopback = flow == eRender;
    return IdOf(device.Get());
}

void EndpointCapture::OpenLocked() {
    m_seenChanges = devices::EndpointChangeCount();
    m_nextTry = GetTickCount64() + kRetryMs;
    bool loopback = false;
    const std::u16string id = DeviceEndpointId(m_source, &loopback);
    if (id.empty()) {
        return;
    }
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    ComPtr<IAudioClient> client;
    ComPtr<IAudioCaptureClient> capture;
    const WAVEFORMATEX format = FloatWaveFormat(m_format.channels, m_format.rate);
    if (FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                uuidof<IMMDeviceEnumerator>(),
                                reinterpret_cast<void**>(enumerator.GetAddressOf()))) ||
        FAILED(enumerator->GetDevice(id.c_str(), device.GetAddressOf())) ||
        FAILED(device->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void**>(client.GetAddressOf()))) ||
        FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                  loopback ? AUDCLNT_STREAMFLAGS_LOOPBACK : 0, kDeviceBuffer, 0,
                                  &format, nullptr)) ||
        FAILED(client->GetService(uuidof<IAudioCaptureClient>(),
                                  reinterpret_cast<void**>(capture.GetAddressOf()))) ||
        FAILED(client->Start())) {
        return;
    }
    m_client = std::move(client);
    m_capture = std::move(capture);
    m_endpoint = id;
    m_converter.Restart();
    m_sound.Restart();
}

void EndpointCapture::CloseLocked() {
    if (m_client) {
        m_client->Stop();
    }
    m_capture = nullptr;
    m_client = nullptr;
    m_endpoint.clear();
}

void EndpointCapture::DrainLocked() {
    BYTE* data = nullptr;
    UINT32 frames = 0;
    DWORD flags = 0;
    UINT64 time = 0;
    HRESULT hr;
    while ((hr = m_capture->GetBuffer(&data, &frames, &flags, nullptr, &time)) == S_OK) {
        if ((flags & AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY) != 0) {
            m_converter.Restart();
            m_sound.Restart();
        }
        const bool silent = (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0;
        m_stereo.clear();
        const std::size_t converted = m_converter.Convert(
            silent ? nullptr : reinterpret_cast<const float*>(data), frames, m_stereo);
        m_sound.Place(MixFrameAt(static_cast<LONGLONG>(time)), m_stereo.data(), converted);
        m_capture->ReleaseBuffer(frames);
    }
    if (FAILED(hr)) {
        CloseLocked();  // the device went: open again later
    }
}

void EndpointCapture::Pump() {
    std::lock_guard lock(m_lock);
    if (m_client && FollowsDefault(m_source) && devices::EndpointChangeCount() != m_seenChanges) {
        // The default may have moved: hear the new one.
        bool loopback = false;
        m_seenChanges = devices::EndpointChangeCount();
        if (DeviceEndpointId(m_source, &loopback) != m_endpoint) {
            DrainLocked();
            CloseLocked();
            m_nextTry = 0;
        }
    }
    if (!m_client && m_listening && GetTickCount64() >= m_nextTry) {
        OpenLocked();
    }
    if (m_capture) {
        DrainLocked();
    }
}

void EndpointCapture::Listen(bool on) {
    std::lock_guard lock(m_lock);
    if (on == m_listening) {
        return;
    }
    m_listening = on;
    if (on) {
        m_nextTry = 0;  // opened with the next read
        return;
    }
    if (m_capture) {
        DrainLocked();
    }
    // Closed rather than paused: a paused stream still asks its device for short pieces.
    CloseLocked();
}

void EndpointCapture::AddTo(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
                            float* out) {
    Pump();
    std::lock_guard lock(m_lock);
    m_sound.AddTo(first, frames, gains, out);
}

}  // namespace haldor::sound
