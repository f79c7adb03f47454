#include "engines/audio/audio_sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engines/audio/audio_engine_module.h"

namespace haldor::audio {
namespace {

// IEEE float samples: tag 3, or an extensible format with the float sub-format.
bool IsFloatFormat(const WAVEFORMATEX& format) {
    if (format.wBitsPerSample != 32) {
        return false;
    }
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        return true;
    }
    if (format.wFormatTag != WAVE_FORMAT_EXTENSIBLE || format.cbSize < WAVEFORMATEXTENSIBLE_EXTRA) {
        return false;
    }
    const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
    return extensible.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
}

}  // namespace

HRESULT SinkState::Start(const WAVEFORMATEX* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    if (format->nChannels == 0 || format->nChannels > kMaxAudioChannels ||
        format->wBitsPerSample == 0 || format->wBitsPerSample % 8 != 0 ||
        format->nBlockAlign != format->nChannels * (format->wBitsPerSample / 8)) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_lock);
    m_started = true;
    m_floatSamples = IsFloatFormat(*format);
    m_channels = format->nChannels;
    m_blockAlign = format->nBlockAlign;
    m_levels.clear();
    return S_OK;
}

HRESULT SinkState::Push(const BYTE* data, ULONG bytes) {
    if (data == nullptr && bytes != 0) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    if (!m_started) {
        return E_UNEXPECTED;
    }
    m_pushedBytes += bytes;
    if (!m_floatSamples) {
        return S_OK;  // only float samples are metered
    }
    std::vector<float> peaks(m_channels, 0.0f);
    ULONG frames = bytes / m_blockAlign;
    for (ULONG frame = 0; frame < frames; ++frame) {
        for (WORD channel = 0; channel < m_channels; ++channel) {
            float sample;
            std::memcpy(&sample, data + frame * m_blockAlign + channel * sizeof(float),
                        sizeof(float));
            if (std::isfinite(sample)) {
                peaks[channel] = std::max(peaks[channel], std::fabs(sample));
            }
        }
    }
    m_levels = std::move(peaks);
    return S_OK;
}

void SinkState::Stop() {
    std::lock_guard lock(m_lock);
    m_started = false;
    m_levels.clear();
}

ULONGLONG SinkState::PushedBytes() const {
    std::lock_guard lock(m_lock);
    return m_pushedBytes;
}

std::vector<float> SinkState::Levels() const {
    std::lock_guard lock(m_lock);
    return m_levels;
}

AudioSink::AudioSink(std::shared_ptr<SinkState> state)
    : m_state(std::move(state)), m_live(LiveObjects(), this, "audio sink") {}

HRESULT AudioSink::Start(const WAVEFORMATEX* format) {
    return m_state->Start(format);
}

HRESULT AudioSink::Push(const BYTE* data, ULONG bytes) {
    return m_state->Push(data, bytes);
}

HRESULT AudioSink::Stop() {
    m_state->Stop();
    return S_OK;
}

}  // namespace haldor::audio
