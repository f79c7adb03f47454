#include "platform/coreaudio/placed_sound.h"

#include <algorithm>

namespace haldor::sound {

PlacedSound::PlacedSound(std::size_t capacityFrames, LONGLONG slackFrames)
    : m_ring(capacityFrames), m_slack(slackFrames) {}

void PlacedSound::Place(LONGLONG first, const float* stereo, std::size_t frames) {
    if (frames == 0) {
        return;
    }
    first = std::max<LONGLONG>(first, 0);
    if (!m_next || *m_next < first - m_slack || *m_next > first + m_slack) {
        m_next = first;
    }
    m_ring.Write(*m_next, stereo, frames);
    *m_next += static_cast<LONGLONG>(frames);
}

}  // namespace haldor::sound
