#include "platform/coreaudio/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace haldor::sound {

SampleRing::SampleRing(std::size_t capacityFrames)
    : m_samples(std::max<std::size_t>(capacityFrames, 1) * 2, 0.0f),
      m_capacity(std::max<std::size_t>(capacityFrames, 1)) {}

std::size_t SampleRing::Slot(LONGLONG frame) const {
    return static_cast<std::size_t>(static_cast<unsigned long long>(frame) % m_capacity);
}

void SampleRing::Write(LONGLONG first, const float* samples, std::size_t frames) {
    if (frames == 0 || first < 0) {
        return;
    }
    if (frames > m_capacity) {
        // Only the newest frames fit.
        const std::size_t skipped = frames - m_capacity;
        samples += skipped * 2;
        first += static_cast<LONGLONG>(skipped);
        frames = m_capacity;
    }
    const LONGLONG last = first + static_cast<LONGLONG>(frames);
    const auto capacity = static_cast<LONGLONG>(m_capacity);
    if (Empty() || first >= m_end + capacity || last < m_begin) {
        m_begin = first;
        m_end = first;
    } else if (first > m_end) {
        // A gap (a stream that lost a moment) is silence; what came before it was heard and
        // stays for readers that have not taken it yet.
        Silence(m_end, first);
        m_end = first;
        m_begin = std::max(m_begin, m_end - capacity);
    }
    std::size_t written = 0;
    while (written < frames) {
        const std::size_t slot = Slot(first + static_cast<LONGLONG>(written));
        const std::size_t run = std::min(frames - written, m_capacity - slot);
        std::memcpy(m_samples.data() + slot * 2, samples + written * 2, run * 2 * sizeof(float));
        written += run;
    }
    m_begin = std::min(m_begin, first);
    m_end = std::max(m_end, last);
    m_begin = std::max(m_begin, m_end - static_cast<LONGLONG>(m_capacity));
}

void SampleRing::Silence(LONGLONG from, LONGLONG to) {
    for (LONGLONG frame = from; frame < to; ++frame) {
        float* slot = m_samples.data() + Slot(frame) * 2;
        slot[0] = 0.0f;
        slot[1] = 0.0f;
    }
}

void SampleRing::Mix(LONGLONG first, const float* samples, std::size_t frames,
                     const std::array<float, 2>& gains) {
    if (frames == 0 || first < 0) {
        return;
    }
    const auto capacity = static_cast<LONGLONG>(m_capacity);
    const LONGLONG last = first + static_cast<LONGLONG>(frames);
    if (Empty()) {
        m_begin = first;
        m_end = first;
    }
    if (last > m_end) {
        Silence(std::max(m_end, last - capacity), last);
        m_end = last;
        m_begin = std::max(m_begin, m_end - capacity);
    }
    const LONGLONG lowest = std::max(first, m_end - capacity);
    if (lowest < m_begin) {
        Silence(lowest, m_begin);
        m_begin = lowest;
    }
    for (LONGLONG frame = lowest; frame < last; ++frame) {
        float* slot = m_samples.data() + Slot(frame) * 2;
        const float* sample = samples + (frame - first) * 2;
        slot[0] += sample[0] * gains[0];
        slot[1] += sample[1] * gains[1];
    }
}

void SampleRing::AddTo(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
                       float* out) const {
    const LONGLONG from = std::max(first, m_begin);
    const LONGLONG to = std::min(first + static_cast<LONGLONG>(frames), m_end);
    for (LONGLONG frame = from; frame < to; ++frame) {
        const float* held = m_samples.data() + Slot(frame) * 2;
        float* target = out + (frame - first) * 2;
        target[0] += held[0] * gains[0];
        target[1] += held[1] * gains[1];
    }
}

}  // namespace haldor::sound
