// Sound that arrives in pieces, each with the mix frame it sounded at (its place on the platform
// clock): a piece that starts within the slack of where the one before ended follows it without
// gap or overlap, so that the jitter of arrival times and clock readings does not tear the sound;
// a piece further off (a stream that paused, or ran ahead) is placed afresh at its own frame.
// Stereo float frames; the newest `capacity` frames are kept.
#pragma once

#include <array>
#include <optional>

#include "platform/coreaudio/sample_ring.h"

namespace haldor::sound {

class PlacedSound {
public:
    PlacedSound(std::size_t capacityFrames, LONGLONG slackFrames);

    // Keeps `frames` stereo frames that sounded from mix frame `first` on (a negative frame counts
    // as 0).
    void Place(LONGLONG first, const float* stereo, std::size_t frames);
    // The next piece is placed at its own frame, whatever came before.
    void Restart() { m_next.reset(); }
    // Adds the sound held for the frames [first, first + frames), each channel times its gain, to
    // `out` (stereo frames).
    void AddTo(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
               float* out) const {
        m_ring.AddTo(first, frames, gains, out);
    }
    // One past the newest frame held.
    LONGLONG End() const { return m_ring.End(); }

private:
    SampleRing m_ring;
    LONGLONG m_slack;
    std::optional<LONGLONG> m_next;  // the frame the next piece follows at
};

}  // namespace haldor::sound
