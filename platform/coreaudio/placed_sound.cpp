#include "platform/coreaudio/placed_sound.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/coreaudio/mix_frames.h"

namespace haldor::sound {

PlacedSound::PlacedSound(std::size_t capacityFrames, LONGLONG slackFrames)
    : m_ring(capacityFrames), m_slack(slackFrames) {}

void PlacedSound::Place(LONGLONG first, const float* stereo, std::size_t frames) {
    if (frames == 0) {
        return;
    }
    first = std::max<LONGLONG>(first, 0);
    const bool inaudible = Inaudible(stereo, frames * 2);
    if (!m_next || *m_next < first - m_slack || *m_next > first + m_slack) {
        m_next = first;
        m_offsetCount = 0;
        m_nextOffset = 0;
    } else {
        const LONGLONG followed = *m_next;
        FollowStamps(first, inaudible && m_lastInaudible);
        // A step forward leaves no silent gap, which would click: the piece's start fills it (a
        // few frames heard twice).
        *m_next = std::min(*m_next, followed + static_cast<LONGLONG>(frames));
        if (*m_next > followed) {
            m_ring.Write(followed, stereo, static_cast<std::size_t>(*m_next - followed));
        }
    }
    m_ring.Write(*m_next, stereo, frames);
    *m_next += static_cast<LONGLONG>(frames);
    m_lastInaudible = inaudible;
}

void PlacedSound::FollowStamps(LONGLONG stamp, bool mayStep) {
    m_offsets[m_nextOffset] = stamp - *m_next;
    m_nextOffset = (m_nextOffset + 1) % kAveragedPieces;
    m_offsetCount = std::min(m_offsetCount + 1, kAveragedPieces);
    if (!mayStep || m_offsetCount < kFewestAveraged) {
        return;
    }
    const auto count = static_cast<LONGLONG>(m_offsetCount);
    const LONGLONG mean =
        std::accumulate(m_offsets.begin(), m_offsets.begin() + count, LONGLONG{0}) / count;
    if (std::llabs(mean) <= kDriftFrames) {
        return;
    }
    const LONGLONG step = mean / 8;
    *m_next += step;
    // The pieces held were measured from where the placement was.
    for (LONGLONG& offset : m_offsets) {
        offset -= step;
    }
}

}  // namespace haldor::sound
