#include "platform/coreaudio/audio_client.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/com/com_object.h"
#include "platform/com/task_mem.h"
#include "platform/coreaudio/endpoint_stream.h"
#include "platform/coreaudio/endpoint_volume.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::devices {
namespace {

constexpr DWORD kLowestRate = 8000;
constexpr DWORD kHighestRate = 192000;
constexpr WORD kMostChannels = 8;
constexpr REFERENCE_TIME kDefaultBufferDuration = 100 * 10'000;     // 100 ms
constexpr REFERENCE_TIME kLongestBufferDuration = 10 * 10'000'000;  // 10 s

bool ValidLevel(float level) {
    return level >= 0.0f && level <= 1.0f;
}

// Where a volume service reads and writes its levels: the endpoint's own, or a stream's.
class VolumeAccess {
public:
    virtual ~VolumeAccess() = default;
    virtual HRESULT Get(VolumeLevels* levels) = 0;
    virtual HRESULT Set(const VolumeLevels& levels) = 0;
};

class EndpointVolumeAccess final : public VolumeAccess {
public:
    explicit EndpointVolumeAccess(std::u16string id) : m_id(std::move(id)) {}
    HRESULT Get(VolumeLevels* levels) override { return GetEndpointVolume(m_id, levels); }
    HRESULT Set(const VolumeLevels& levels) override { return SetEndpointVolume(m_id, levels); }

private:
    std::u16string m_id;
};

class StreamVolumeAccess final : public VolumeAccess {
public:
    explicit StreamVolumeAccess(std::shared_ptr<EndpointStream> stream)
        : m_stream(std::move(stream)) {}
    HRESULT Get(VolumeLevels* levels) override { return m_stream->GetVolume(levels); }
    HRESULT Set(const VolumeLevels& levels) override { return m_stream->SetVolume(levels); }

private:
    std::shared_ptr<EndpointStream> m_stream;
};

// Reads the levels, lets `change` alter them and writes them back; `change` answers a failure
// to refuse.
template <class Change>
HRESULT ChangeLevels(VolumeAccess& access, Change change) {
    VolumeLevels levels;
    if (HRESULT hr = access.Get(&levels); FAILED(hr)) {
        return hr;
    }
    if (HRESULT hr = change(levels); FAILED(hr)) {
        return hr;
    }
    return access.Set(levels);
}

class StreamVolume final : public ComObject<IAudioStreamVolume> {
public:
    explicit StreamVolume(std::shared_ptr<VolumeAccess> access) : m_access(std::move(access)) {}

    HRESULT GetChannelCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        VolumeLevels levels;
        HRESULT hr = m_access->Get(&levels);
        *count = SUCCEEDED(hr) ? static_cast<UINT>(levels.channels.size()) : 0;
        return hr;
    }
    HRESULT SetChannelVolume(UINT index, const float level) override {
        if (!ValidLevel(level)) {
            return E_INVALIDARG;
        }
        return ChangeLevels(*m_access, [&](VolumeLevels& levels) {
            if (index >= levels.channels.size()) {
                return E_INVALIDARG;
            }
            levels.channels[index] = level;
            return S_OK;
        });
    }
    HRESULT GetChannelVolume(UINT index, float* level) override {
        if (level == nullptr) {
            return E_POINTER;
        }
        VolumeLevels levels;
        if (HRESULT hr = m_access->Get(&levels); FAILED(hr)) {
            return hr;
        }
        if (index >= levels.channels.size()) {
            return E_INVALIDARG;
        }
        *level = levels.channels[index];
        return S_OK;
    }
    HRESULT SetAllVolumes(UINT count, const float* levels) override {
        if (levels == nullptr) {
            return E_POINTER;
        }
        for (UINT i = 0; i < count; ++i) {
            if (!ValidLevel(levels[i])) {
                return E_INVALIDARG;
            }
        }
        return ChangeLevels(*m_access, [&](VolumeLevels& held) {
            if (count != held.channels.size()) {
                return E_INVALIDARG;
            }
            held.channels.assign(levels, levels + count);
            return S_OK;
        });
    }
    HRESULT GetAllVolumes(UINT count, float* levels) override {
        if (levels == nullptr) {
            return E_POINTER;
        }
        VolumeLevels held;
        if (HRESULT hr = m_access->Get(&held); FAILED(hr)) {
            return hr;
        }
        if (count != held.channels.size()) {
            return E_INVALIDARG;
        }
        std::copy(held.channels.begin(), held.channels.end(), levels);
        return S_OK;
    }

private:
    std::shared_ptr<VolumeAccess> m_access;
};

class SimpleVolume final : public ComObject<ISimpleAudioVolume> {
public:
    explicit SimpleVolume(std::shared_ptr<VolumeAccess> access) : m_access(std::move(access)) {}

    HRESULT SetMasterVolume(float level, const GUID*) override {
        if (!ValidLevel(level)) {
            return E_INVALIDARG;
        }
        return ChangeLevels(*m_access, [&](VolumeLevels& levels) {
            levels.master = level;
            return S_OK;
        });
    }
    HRESULT GetMasterVolume(float* level) override {
        if (level == nullptr) {
            return E_POINTER;
        }
        VolumeLevels levels;
        HRESULT hr = m_access->Get(&levels);
        *level = levels.master;
        return hr;
    }
    HRESULT SetMute(BOOL mute, const GUID*) override {
        return ChangeLevels(*m_access, [&](VolumeLevels& levels) {
            levels.mute = mute != FALSE;
            return S_OK;
        });
    }
    HRESULT GetMute(BOOL* mute) override {
        if (mute == nullptr) {
            return E_POINTER;
        }
        VolumeLevels levels;
        HRESULT hr = m_access->Get(&levels);
        *mute = levels.mute ? TRUE : FALSE;
        return hr;
    }

private:
    std::shared_ptr<VolumeAccess> m_access;
};

class RenderClient final : public ComObject<IAudioRenderClient> {
public:
    RenderClient(std::shared_ptr<EndpointStream> stream, WORD channels, UINT32 bufferFrames)
        : m_stream(std::move(stream)), m_channels(channels), m_bufferFrames(bufferFrames) {}

    HRESULT GetBuffer(UINT32 frames, BYTE** data) override {
        if (data == nullptr) {
            return E_POINTER;
        }
        *data = nullptr;
        std::lock_guard guard(m_lock);
        if (m_out) {
            return AUDCLNT_E_OUT_OF_ORDER;
        }
        UINT32 padding = 0;
        if (HRESULT hr = m_stream->Padding(&padding); FAILED(hr)) {
            return hr;
        }
        if (frames > m_bufferFrames - std::min(padding, m_bufferFrames)) {
            return AUDCLNT_E_BUFFER_TOO_LARGE;
        }
        m_buffer.assign(static_cast<std::size_t>(frames) * m_channels, 0.0f);
        m_out = frames;
        *data = reinterpret_cast<BYTE*>(m_buffer.data());
        return S_OK;
    }
    HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) override {
        std::lock_guard guard(m_lock);
        if (!m_out) {
            return AUDCLNT_E_OUT_OF_ORDER;
        }
        if (frames > *m_out) {
            return AUDCLNT_E_INVALID_SIZE;
        }
        m_out.reset();
        const bool silent = (flags & AUDCLNT_BUFFERFLAGS_RENDER_SILENT) != 0;
        return frames == 0 ? S_OK : m_stream->Write(silent ? nullptr : m_buffer.data(), frames);
    }

private:
    std::shared_ptr<EndpointStream> m_stream;
    const WORD m_channels;
    const UINT32 m_bufferFrames;
    std::mutex m_lock;
    std::optional<UINT32> m_out;  // the frames of the buffer handed out
    std::vector<float> m_buffer;
};

class CaptureClient final : public ComObject<IAudioCaptureClient> {
public:
    CaptureClient(std::shared_ptr<EndpointStream> stream, WORD channels)
        : m_stream(std::move(stream)), m_channels(channels) {}

    HRESULT GetBuffer(BYTE** data, UINT32* frames, DWORD* flags, UINT64* devicePosition,
                      UINT64* qpcPosition) override {
        if (data == nullptr || frames == nullptr || flags == nullptr) {
            return E_POINTER;
        }
        *data = nullptr;
        *frames = 0;
        *flags = 0;
        std::lock_guard guard(m_lock);
        if (m_out) {
            return AUDCLNT_E_OUT_OF_ORDER;
        }
        if (!m_kept) {
            CapturePacket packet;
            HRESULT hr = m_stream->TakePacket(&packet);
            if (hr != S_OK) {
                return hr;
            }
            m_kept = std::move(packet);
        }
        m_out = std::move(m_kept);
        m_kept.reset();
        if (m_out->samples.empty()) {
            m_out->samples.assign(static_cast<std::size_t>(m_out->frames) * m_channels, 0.0f);
        }
        *data = reinterpret_cast<BYTE*>(m_out->samples.data());
        *frames = m_out->frames;
        *flags = m_out->flags;
        if (devicePosition != nullptr) {
            *devicePosition = m_out->position;
        }
        if (qpcPosition != nullptr) {
            *qpcPosition = m_out->time;
        }
        return S_OK;
    }
    HRESULT ReleaseBuffer(UINT32 frames) override {
        std::lock_guard guard(m_lock);
        if (!m_out) {
            return AUDCLNT_E_OUT_OF_ORDER;
        }
        if (frames != 0 && frames != m_out->frames) {
            return AUDCLNT_E_INVALID_SIZE;
        }
        if (frames == 0) {
            m_kept = std::move(m_out);  // read again by the next GetBuffer
        }
        m_out.reset();
        return S_OK;
    }
    HRESULT GetNextPacketSize(UINT32* frames) override {
        if (frames == nullptr) {
            return E_POINTER;
        }
        std::lock_guard guard(m_lock);
        if (m_kept) {
            *frames = m_kept->frames;
            return S_OK;
        }
        return m_stream->NextPacketFrames(frames);
    }

private:
    std::shared_ptr<EndpointStream> m_stream;
    const WORD m_channels;
    std::mutex m_lock;
    std::optional<CapturePacket> m_out;   // handed out by GetBuffer
    std::optional<CapturePacket> m_kept;  // released with 0 frames
};

class StreamClock final : public ComObject<IAudioClock> {
public:
    StreamClock(std::shared_ptr<EndpointStream> stream, DWORD rate)
        : m_stream(std::move(stream)), m_rate(rate) {}

    HRESULT GetFrequency(UINT64* frequency) override {
        if (frequency == nullptr) {
            return E_POINTER;
        }
        *frequency = m_rate;
        return S_OK;
    }
    HRESULT GetPosition(UINT64* position, UINT64* qpcPosition) override {
        if (position == nullptr) {
            return E_POINTER;
        }
        UINT64 time = 0;
        HRESULT hr = m_stream->Position(position, &time);
        if (qpcPosition != nullptr) {
            *qpcPosition = time;
        }
        return hr;
    }

private:
    std::shared_ptr<EndpointStream> m_stream;
    const DWORD m_rate;
};

WAVEFORMATEX* NewMixFormat(const MixFormatEntry& entry) {
    WAVEFORMATEXTENSIBLE format{};
    format.Format.wFormatTag = entry.tag;
    format.Format.nChannels = entry.channels;
    format.Format.nSamplesPerSec = entry.samplesPerSec;
    format.Format.wBitsPerSample = entry.bitsPerSample;
    format.Format.nBlockAlign = static_cast<WORD>(entry.channels * ((entry.bitsPerSample + 7) / 8));
    format.Format.nAvgBytesPerSec = format.Format.nBlockAlign * entry.samplesPerSec;
    const bool extensible = entry.tag == WAVE_FORMAT_EXTENSIBLE;
    if (extensible) {
        format.Format.cbSize = WAVEFORMATEXTENSIBLE_EXTRA;
        format.Samples.wValidBitsPerSample = entry.validBits;
        format.dwChannelMask = entry.channelMask;
        format.SubFormat = entry.subFormat;
    }
    const std::size_t size = extensible ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX);
    auto* copy = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, &format, size);
    }
    return copy;
}

bool SupportedFormat(const WAVEFORMATEX& format) {
    return IsFloatWaveFormat(format) && format.nChannels >= 1 &&
           format.nChannels <= kMostChannels && format.nSamplesPerSec >= kLowestRate &&
           format.nSamplesPerSec <= kHighestRate && format.nBlockAlign == format.nChannels * 4;
}

class AudioClient final : public ComObject<IAudioClient> {
public:
    explicit AudioClient(std::u16string id) : m_id(std::move(id)) {}

    HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags,
                       REFERENCE_TIME bufferDuration, REFERENCE_TIME, const WAVEFORMATEX* format,
                       const GUID*) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        if (shareMode != AUDCLNT_SHAREMODE_SHARED || !SupportedFormat(*format)) {
            return AUDCLNT_E_UNSUPPORTED_FORMAT;
        }
        if (bufferDuration > kLongestBufferDuration) {
            return AUDCLNT_E_BUFFER_SIZE_ERROR;
        }
        if (bufferDuration <= 0) {
            bufferDuration = kDefaultBufferDuration;
        }
        std::lock_guard guard(m_lock);
        if (m_stream) {
            return AUDCLNT_E_ALREADY_INITIALIZED;
        }
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
        if (!endpoint || (endpoint->state & kEndpointActive) == 0) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        const bool loopback = (streamFlags & AUDCLNT_STREAMFLAGS_LOOPBACK) != 0;
        if (loopback && endpoint->flow != EndpointFlow::Render) {
            return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
        }
        StreamRequest request;
        request.direction = endpoint->flow == EndpointFlow::Capture ? StreamDirection::Capture
                            : loopback                              ? StreamDirection::Loopback
                                                                    : StreamDirection::Render;
        request.channels = format->nChannels;
        request.rate = format->nSamplesPerSec;
        request.bufferFrames = static_cast<UINT32>(
            std::max<LONGLONG>(static_cast<LONGLONG>(static_cast<__int128>(bufferDuration) *
                                                     request.rate / 10'000'000),
                               1));
        std::shared_ptr<EndpointStream> stream;
        if (HRESULT hr = OpenEndpointStream(*endpoint, request, &stream); FAILED(hr)) {
            return hr;
        }
        m_stream = std::move(stream);
        m_request = request;
        return S_OK;
    }

    HRESULT GetBufferSize(UINT32* frames) override {
        if (frames == nullptr) {
            return E_POINTER;
        }
        std::shared_ptr<EndpointStream> stream = Stream();
        *frames = stream ? m_request.bufferFrames : 0;
        return stream ? S_OK : AUDCLNT_E_NOT_INITIALIZED;
    }
    HRESULT GetStreamLatency(REFERENCE_TIME* latency) override {
        if (latency == nullptr) {
            return E_POINTER;
        }
        std::shared_ptr<EndpointStream> stream = Stream();
        *latency = stream ? stream->Latency() : 0;
        return stream ? S_OK : AUDCLNT_E_NOT_INITIALIZED;
    }
    HRESULT GetCurrentPadding(UINT32* frames) override {
        if (frames == nullptr) {
            return E_POINTER;
        }
        *frames = 0;
        std::shared_ptr<EndpointStream> stream = Stream();
        return stream ? stream->Padding(frames) : AUDCLNT_E_NOT_INITIALIZED;
    }

    HRESULT GetMixFormat(WAVEFORMATEX** format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        *format = nullptr;
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
        if (!endpoint || (endpoint->state & kEndpointActive) == 0) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        if (!endpoint->mixFormat) {
            return E_FAIL;
        }
        *format = NewMixFormat(*endpoint->mixFormat);
        return *format != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Start() override {
        std::shared_ptr<EndpointStream> stream = Stream();
        return stream ? stream->Start() : AUDCLNT_E_NOT_INITIALIZED;
    }
    HRESULT Stop() override {
        std::shared_ptr<EndpointStream> stream = Stream();
        return stream ? stream->Stop() : AUDCLNT_E_NOT_INITIALIZED;
    }
    HRESULT Reset() override {
        std::shared_ptr<EndpointStream> stream = Stream();
        return stream ? stream->Reset() : AUDCLNT_E_NOT_INITIALIZED;
    }

    HRESULT GetService(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        std::shared_ptr<EndpointStream> stream = Stream();
        if (riid == uuidof<IAudioStreamVolume>() || riid == uuidof<ISimpleAudioVolume>()) {
            std::shared_ptr<VolumeAccess> access;
            if (stream) {
                access = std::make_shared<StreamVolumeAccess>(stream);
            } else {
                access = std::make_shared<EndpointVolumeAccess>(m_id);
            }
            if (riid == uuidof<IAudioStreamVolume>()) {
                return GetInterface(static_cast<IAudioStreamVolume*>(new StreamVolume(access)),
                                    out);
            }
            return GetInterface(static_cast<ISimpleAudioVolume*>(new SimpleVolume(access)), out);
        }
        if (riid != uuidof<IAudioRenderClient>() && riid != uuidof<IAudioCaptureClient>() &&
            riid != uuidof<IAudioClock>()) {
            return E_NOINTERFACE;
        }
        if (!stream) {
            return AUDCLNT_E_NOT_INITIALIZED;
        }
        const bool render = m_request.direction == StreamDirection::Render;
        if (riid == uuidof<IAudioClock>()) {
            return GetInterface(static_cast<IAudioClock*>(new StreamClock(stream, m_request.rate)),
                                out);
        }
        if (riid == uuidof<IAudioRenderClient>()) {
            if (!render) {
                return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
            }
            return GetInterface(static_cast<IAudioRenderClient*>(new RenderClient(
                                    stream, m_request.channels, m_request.bufferFrames)),
                                out);
        }
        if (render) {
            return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
        }
        return GetInterface(
            static_cast<IAudioCaptureClient*>(new CaptureClient(stream, m_request.channels)), out);
    }

private:
    std::shared_ptr<EndpointStream> Stream() {
        std::lock_guard guard(m_lock);
        return m_stream;
    }

    const std::u16string m_id;
    std::mutex m_lock;
    std::shared_ptr<EndpointStream> m_stream;  // once initialised
    StreamRequest m_request;                   // set with m_stream, then fixed
};

}  // namespace

HRESULT CreateAudioClient(const std::u16string& endpointId, IAudioClient** client) {
    if (client == nullptr) {
        return E_POINTER;
    }
    auto* made = new AudioClient(endpointId);
    return GetInterface(static_cast<IAudioClient*>(made), reinterpret_cast<void**>(client));
}

}  // namespace haldor::devices
