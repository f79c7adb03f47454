#include "engines/mediagraph/picture_latency.h"

#include <algorithm>

namespace haldor::mediagraph {

void PictureLatency::Take(REFERENCE_TIME period, REFERENCE_TIME newestFrame) {
    if (newestFrame == 0 || newestFrame == m_lastFrame) {
        return;
    }
    m_lastFrame = newestFrame;
    const REFERENCE_TIME latency = std::clamp<REFERENCE_TIME>(period - newestFrame, 0, kLongest);
    if (m_count == kPictures) {
        m_sum -= m_recent[m_next];
    }
    m_recent[m_next] = latency;
    m_sum += latency;
    m_next = (m_next + 1) % kPictures;
    m_count = std::min(m_count + 1, kPictures);
    const REFERENCE_TIME mean = m_sum / static_cast<REFERENCE_TIME>(m_count);
    if (m_count == 1 || mean > m_current + kStep || mean < m_current - kStep) {
        m_current = mean;
    }
}

}  // namespace haldor::mediagraph
