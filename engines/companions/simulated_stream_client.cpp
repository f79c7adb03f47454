#include "engines/companions/simulated_stream_client.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engines/companions/companions_module.h"
#include "platform/com/task_mem.h"

namespace haldor::companions {
namespace {

bool ValidLevel(float level) {
    return std::isfinite(level) && level >= 0.0f && level <= 1.0f;
}

}  // namespace

SimulatedStreamClient::SimulatedStreamClient(const WAVEFORMATEX& format)
    : m_format([&] {
          WAVEFORMATEX plain = format;
          plain.cbSize = 0;  // the stream's format is a plain WAVEFORMATEX
          return plain;
      }()),
      m_channelVolumes(format.nChannels, 1.0f),
      m_live(LiveObjects(), this, "application stream") {}

HRESULT SimulatedStreamClient::GetMixFormat(WAVEFORMATEX** format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    *format = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
    if (*format == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*format, &m_format, sizeof(WAVEFORMATEX));
    return S_OK;
}

HRESULT SimulatedStreamClient::GetService(REFIID riid, void** out) {
    if (riid != uuidof<IAudioStreamVolume>() && riid != uuidof<ISimpleAudioVolume>()) {
        if (out != nullptr) {
            *out = nullptr;
        }
        return E_NOINTERFACE;
    }
    return QueryInterface(riid, out);
}

HRESULT SimulatedStreamClient::GetChannelCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *count = static_cast<UINT>(m_channelVolumes.size());
    return S_OK;
}

HRESULT SimulatedStreamClient::SetChannelVolume(UINT index, const float level) {
    if (!ValidLevel(level)) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_lock);
    if (index >= m_channelVolumes.size()) {
        return E_INVALIDARG;
    }
    m_channelVolumes[index] = level;
    return S_OK;
}

HRESULT SimulatedStreamClient::GetChannelVolume(UINT index, float* level) {
    if (level == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    if (index >= m_channelVolumes.size()) {
        return E_INVALIDARG;
    }
    *level = m_channelVolumes[index];
    return S_OK;
}

HRESULT SimulatedStreamClient::SetAllVolumes(UINT count, const float* levels) {
    if (levels == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    if (count != m_channelVolumes.size() || !std::all_of(levels, levels + count, ValidLevel)) {
        return E_INVALIDARG;
    }
    m_channelVolumes.assign(levels, levels + count);
    return S_OK;
}

HRESULT SimulatedStreamClient::GetAllVolumes(UINT count, float* levels) {
    if (levels == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    if (count != m_channelVolumes.size()) {
        return E_INVALIDARG;
    }
    std::copy(m_channelVolumes.begin(), m_channelVolumes.end(), levels);
    return S_OK;
}

HRESULT SimulatedStreamClient::SetMasterVolume(float level, const GUID*) {
    if (!ValidLevel(level)) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_lock);
    m_masterVolume = level;
    return S_OK;
}

HRESULT SimulatedStreamClient::GetMasterVolume(float* level) {
    if (level == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *level = m_masterVolume;
    return S_OK;
}

HRESULT SimulatedStreamClient::SetMute(BOOL mute, const GUID*) {
    std::lock_guard lock(m_lock);
    m_mute = mute != FALSE;
    return S_OK;
}

HRESULT SimulatedStreamClient::GetMute(BOOL* mute) {
    if (mute == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *mute = m_mute;
    return S_OK;
}

}  // namespace haldor::companions
