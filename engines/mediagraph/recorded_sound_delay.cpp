#include "engines/mediagraph/recorded_sound_delay.h"

#include <algorithm>
#include <cmath>

#include "platform/coreaudio/mix_frames.h"

namespace haldor::mediagraph {

void RecordedSoundDelay::Read(LONGLONG first, LONG frames, LONGLONG wanted, const Reader& read,
                              float* samples) {
    const auto target = static_cast<double>(wanted);
    if (!m_reading || first != m_next) {
        m_delay = target;
    } else if (m_delay != target &&
               SilentBetween(first - static_cast<LONGLONG>(std::ceil(std::max(m_delay, target))),
                             first - static_cast<LONGLONG>(std::floor(std::min(m_delay, target))),
                             read)) {
        m_delay = target;
    }
    m_reading = true;
    m_next = first + frames;
    const double glide = static_cast<double>(frames) / kGlideFrames;
    const double delayAfter =
        m_delay < target ? std::min(target, m_delay + glide) : std::max(target, m_delay - glide);
    if (delayAfter == m_delay && m_delay == std::floor(m_delay)) {
        if (!read(first - static_cast<LONGLONG>(m_delay), frames, samples)) {
            std::fill_n(samples, static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
        }
        return;
    }
    // The frames read span the block's length less what the delay grows by over it.
    const double start = static_cast<double>(first) - m_delay;
    const double step = (static_cast<double>(frames) - (delayAfter - m_delay)) / frames;
    ReadStretched(start, step, frames, read, samples);
    m_delay = delayAfter;
}

bool RecordedSoundDelay::SilentBetween(LONGLONG from, LONGLONG to, const Reader& read) {
    const LONGLONG first = from - kSilentEdge;
    const auto frames = static_cast<LONG>(to - from + 2 * kSilentEdge);
    m_heard.resize(static_cast<std::size_t>(frames) * kMixChannels);
    if (!read(first, frames, m_heard.data())) {
        return true;
    }
    return Inaudible(m_heard.data(), m_heard.size());
}

void RecordedSoundDelay::ReadStretched(double start, double step, LONG frames, const Reader& read,
                                       float* samples) {
    const auto first = static_cast<LONGLONG>(std::floor(start));
    const double last = start + step * (frames - 1);
    // One frame past the last position, which lies between two.
    const auto count = static_cast<LONG>(static_cast<LONGLONG>(std::floor(last)) - first + 2);
    m_heard.resize(static_cast<std::size_t>(count) * kMixChannels);
    if (!read(first, count, m_heard.data())) {
        std::fill_n(samples, static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
        return;
    }
    for (LONG i = 0; i < frames; ++i) {
        const double at = start + step * i - static_cast<double>(first);
        const auto before = static_cast<std::size_t>(at);
        const auto weight = static_cast<float>(at - static_cast<double>(before));
        for (std::size_t channel = 0; channel < kMixChannels; ++channel) {
            const float a = m_heard[before * kMixChannels + channel];
            const float b = m_heard[(before + 1) * kMixChannels + channel];
            samples[static_cast<std::size_t>(i) * kMixChannels + channel] = a + (b - a) * weight;
        }
    }
}

}  // namespace haldor::mediagraph
