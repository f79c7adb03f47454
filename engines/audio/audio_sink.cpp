#include "engines/audio/audio_sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engines/audio/audio_engine_module.h"
#include "platform/clock/clock.h"

namespace haldor::audio {
namespace {

// The sound of a sink is kept this long: readers of the mix read a little behind the clock.
constexpr std::size_t kKeptSoundFrames = std::size_t{kMixSampleRate} * 2;
// A buffer further than this from where its stream has got to places the stream afresh.
constexpr LONGLONG kStreamSlackFrames = kMixSampleRate / 10;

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
    m_floatSamples = IsFloatWaveFormat(*format);
    m_channels = format->nChannels;
    m_blockAlign = format->nBlockAlign;
    m_mixRate = format->nSamplesPerSec == static_cast<DWORD>(kMixSampleRate);
    m_levels.clear();
    if (m_sound) {
        m_sound->Restart();
    }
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
    if (m_mixRate) {
        Keep(data, frames);
    }
    return S_OK;
}

void SinkState::Keep(const BYTE* data, ULONG frames) {
    if (frames == 0) {
        return;
    }
    // Only the newest frames fit in what is kept.
    const ULONG kept = static_cast<ULONG>(std::min<std::size_t>(frames, kKeptSoundFrames));
    const BYTE* first = data + static_cast<std::size_t>(frames - kept) * m_blockAlign;
    m_stereo.resize(static_cast<std::size_t>(kept) * 2);
    const WORD right = m_channels > 1 ? 1 : 0;
    for (ULONG frame = 0; frame < kept; ++frame) {
        const BYTE* samples = first + static_cast<std::size_t>(frame) * m_blockAlign;
        std::memcpy(&m_stereo[frame * 2], samples, sizeof(float));
        std::memcpy(&m_stereo[frame * 2 + 1], samples + right * sizeof(float), sizeof(float));
    }
    for (float& sample : m_stereo) {
        if (!std::isfinite(sample)) {
            sample = 0.0f;  // a broken sample would poison every mix it reaches
        }
    }
    if (!m_sound) {
        m_sound.emplace(kKeptSoundFrames, kStreamSlackFrames);
    }
    // The buffer has just played when it arrives.
    const LONGLONG arrived = MixFrameAt(static_cast<LONGLONG>(GetTickCount64()) * 10'000);
    m_sound->Place(arrived - static_cast<LONGLONG>(kept), m_stereo.data(), kept);
}

void SinkState::AddSamples(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
                           float* out) const {
    std::lock_guard lock(m_lock);
    if (m_sound) {
        m_sound->AddTo(first, frames, gains, out);
    }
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
