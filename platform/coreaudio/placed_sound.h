// Sound that arrives in pieces, each with the mix frame it sounded at (its place on the platform
// clock): a piece that starts within the slack of where the one before ended follows it without
// gap or overlap, so that the jitter of arrival times and clock readings does not tear the sound;
// a piece further off (a stream that paused, or ran ahead) is placed afresh at its own frame.
// Following on keeps where the first piece said, whose stamp is as jittery as any: the mean of the
// last pieces' offsets from where they follow draws the placement towards their stamps once it
// passes kDriftFrames, an eighth of it a piece, so that neither the first stamp's error nor a
// clock's drift stays. A step back overwrites a few frames, a step forward repeats a few: heard in
// a sound (a tone's phase would jump, and a busy machine's jittery stamps would make it jump
// often), so the placement steps only where a piece and the one before it are inaudible.
// Stereo float frames; the newest `capacity` frames are kept.
#pragma once

#include <array>
#include <optional>

#include "platform/coreaudio/sample_ring.h"

namespace haldor::sound {

class PlacedSound {
public:
    // The pieces whose offsets are averaged, and the fewest that draw the placement.
    static constexpr std::size_t kAveragedPieces = 32;
    static constexpr std::size_t kFewestAveraged = kAveragedPieces / 4;
    // A mean offset up to this (1 ms) leaves the placement as it is.
    static constexpr LONGLONG kDriftFrames = 48;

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
    // Notes how far the piece's stamp lies from where it follows, and moves the placement towards
    // the stamps when their mean is off and `mayStep`.
    void FollowStamps(LONGLONG stamp, bool mayStep);

    SampleRing m_ring;
    LONGLONG m_slack;
    std::optional<LONGLONG> m_next;  // the frame the next piece follows at
    bool m_lastInaudible = false;    // the piece before
    // Offsets (stamp less followed frame) of the last pieces since the placement was made.
    std::array<LONGLONG, kAveragedPieces> m_offsets{};
    std::size_t m_offsetCount = 0;
    std::size_t m_nextOffset = 0;
};

}  // namespace haldor::sound
