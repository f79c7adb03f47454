#include "engines/mediagraph/picture_latency.h"

#include <algorithm>

namespace haldor::mediagraph {

void PictureLatency::Take(REFERENCE_TIME period, REFERENCE_TIME newestFrame) {
    if (newestFrame == 0 || newestFrame == m_lastFrame) {
        return;
    }
    m_lastFrame = newestFrame;
    m_recent[m_next] = std::clamp<REFERENCE_TIME>(period - newestFrame, 0, kLongest);
    m_next = (m_next + 1) % kPictures;
    m_count = std::min(m_count + 1, kPictures);
    const auto held = m_sorted.begin() + static_cast<std::ptrdiff_t>(m_count);
    std::copy_n(m_recent.begin(), m_count, m_sorted.begin());
    std::sort(m_sorted.begin(), held);
    // Midway between the quickest frames and the slowest but a quarter.
    const REFERENCE_TIME latency = (m_sorted[0] + m_sorted[(m_count - 1) * 3 / 4]) / 2;
    if (m_count == 1 || latency > m_current + kStep || latency < m_current - kStep) {
        m_current = latency;
    }
}

}  // namespace haldor::mediagraph
