#include "platform/coreaudio/frame_converter.h"

#include <algorithm>

namespace haldor::sound {

FrameConverter::FrameConverter(DWORD inRate, WORD inChannels, DWORD outRate, WORD outChannels)
    : m_inChannels(std::max<WORD>(inChannels, 1)),
      m_outChannels(std::max<WORD>(outChannels, 1)),
      m_inRate(std::max<DWORD>(inRate, 1)),
      m_outRate(std::max<DWORD>(outRate, 1)),
      m_last(m_outChannels, 0.0f),
      m_low(m_outChannels, 0.0f),
      m_high(m_outChannels, 0.0f) {}

void FrameConverter::Restart() {
    m_ticks = 0;
    m_haveLast = false;
}

void FrameConverter::MapChannels(const float* in, float* out) const {
    if (in == nullptr) {
        std::fill(out, out + m_outChannels, 0.0f);
        return;
    }
    if (m_inChannels == 1) {
        std::fill(out, out + m_outChannels, in[0]);
        return;
    }
    if (m_outChannels == 1) {
        out[0] = (in[0] + in[1]) * 0.5f;
        return;
    }
    for (WORD channel = 0; channel < m_outChannels; ++channel) {
        out[channel] = channel < m_inChannels ? in[channel] : 0.0f;
    }
}

std::size_t FrameConverter::Convert(const float* in, std::size_t frames, std::vector<float>& out) {
    if (frames == 0) {
        return 0;
    }
    auto frameAt = [&](std::size_t index) {
        return in == nullptr ? nullptr : in + index * m_inChannels;
    };
    if (m_inRate == m_outRate) {
        const std::size_t before = out.size();
        out.resize(before + frames * m_outChannels);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            MapChannels(frameAt(frame), out.data() + before + frame * m_outChannels);
        }
        return frames;
    }
    if (!m_haveLast) {
        // A stream's first output frame is its first input frame.
        m_haveLast = true;
        m_ticks = 0;
    }
    // The last input frame's place, in ticks.
    const LONGLONG end = (static_cast<LONGLONG>(frames) - 1) * m_outRate;
    std::size_t appended = 0;
    while (m_ticks <= end) {
        const LONGLONG whole = m_ticks >= 0 ? m_ticks / m_outRate : -1;
        const auto fraction =
            static_cast<float>(m_ticks - whole * m_outRate) / static_cast<float>(m_outRate);
        const auto index = static_cast<std::ptrdiff_t>(whole);
        const float* low = m_last.data();
        if (index >= 0) {
            MapChannels(frameAt(static_cast<std::size_t>(index)), m_low.data());
            low = m_low.data();
        }
        if (fraction != 0.0f) {
            MapChannels(frameAt(static_cast<std::size_t>(index + 1)), m_high.data());
        }
        out.resize(out.size() + m_outChannels);
        float* target = out.data() + out.size() - m_outChannels;
        for (WORD channel = 0; channel < m_outChannels; ++channel) {
            target[channel] = fraction == 0.0f
                                  ? low[channel]
                                  : low[channel] * (1.0f - fraction) + m_high[channel] * fraction;
        }
        ++appended;
        m_ticks += m_inRate;
    }
    MapChannels(frameAt(frames - 1), m_last.data());
    m_ticks -= static_cast<LONGLONG>(frames) * m_outRate;
    return appended;
}

}  // namespace haldor::sound
