#include "platform/coreaudio/audio_client.h"

#include <cstring>

#include "platform/com/com_object.h"
#include "platform/com/task_mem.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::devices {
namespace {

// The channel count of the endpoint's mix format; the volumes list grows to it.
UINT ChannelCount(EndpointEntry& endpoint) {
    const UINT channels = endpoint.mixFormat ? endpoint.mixFormat->channels : 2;
    endpoint.channelVolumes.resize(channels, 1.0f);
    return channels;
}

bool ValidLevel(float level) {
    return level >= 0.0f && level <= 1.0f;
}

class StreamVolume final : public ComObject<IAudioStreamVolume> {
public:
    explicit StreamVolume(std::u16string id) : m_id(std::move(id)) {}

    HRESULT GetChannelCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            *count = ChannelCount(endpoint);
            return S_OK;
        });
    }
    HRESULT SetChannelVolume(UINT index, const float level) override {
        if (!ValidLevel(level)) {
            return E_INVALIDARG;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            if (index >= ChannelCount(endpoint)) {
                return E_INVALIDARG;
            }
            endpoint.channelVolumes[index] = level;
            return S_OK;
        });
    }
    HRESULT GetChannelVolume(UINT index, float* level) override {
        if (level == nullptr) {
            return E_POINTER;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            if (index >= ChannelCount(endpoint)) {
                return E_INVALIDARG;
            }
            *level = endpoint.channelVolumes[index];
            return S_OK;
        });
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
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            if (count != ChannelCount(endpoint)) {
                return E_INVALIDARG;
            }
            std::copy_n(levels, count, endpoint.channelVolumes.begin());
            return S_OK;
        });
    }
    HRESULT GetAllVolumes(UINT count, float* levels) override {
        if (levels == nullptr) {
            return E_POINTER;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            if (count != ChannelCount(endpoint)) {
                return E_INVALIDARG;
            }
            std::copy_n(endpoint.channelVolumes.begin(), count, levels);
            return S_OK;
        });
    }

private:
    std::u16string m_id;
};

class SimpleVolume final : public ComObject<ISimpleAudioVolume> {
public:
    explicit SimpleVolume(std::u16string id) : m_id(std::move(id)) {}

    HRESULT SetMasterVolume(float level, const GUID*) override {
        if (!ValidLevel(level)) {
            return E_INVALIDARG;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            endpoint.masterVolume = level;
            return S_OK;
        });
    }
    HRESULT GetMasterVolume(float* level) override {
        if (level == nullptr) {
            return E_POINTER;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            *level = endpoint.masterVolume;
            return S_OK;
        });
    }
    HRESULT SetMute(BOOL mute, const GUID*) override {
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            endpoint.mute = mute != FALSE;
            return S_OK;
        });
    }
    HRESULT GetMute(BOOL* mute) override {
        if (mute == nullptr) {
            return E_POINTER;
        }
        return WithEndpoint(m_id, [&](EndpointEntry& endpoint) {
            *mute = endpoint.mute ? TRUE : FALSE;
            return S_OK;
        });
    }

private:
    std::u16string m_id;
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

class AudioClient final : public ComObject<IAudioClient> {
public:
    explicit AudioClient(std::u16string id) : m_id(std::move(id)) {}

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

    HRESULT GetService(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (riid == uuidof<IAudioStreamVolume>()) {
            auto* volume = new StreamVolume(m_id);
            return GetInterface(static_cast<IAudioStreamVolume*>(volume), out);
        }
        if (riid == uuidof<ISimpleAudioVolume>()) {
            auto* volume = new SimpleVolume(m_id);
            return GetInterface(static_cast<ISimpleAudioVolume*>(volume), out);
        }
        return E_NOINTERFACE;
    }

private:
    std::u16string m_id;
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
