// The newest stretch of a sound, addressed by mix frame (48 kHz frames on the platform clock, as
// the engines' MixFrameAt counts them): what a sink was fed, a capture heard, or an endpoint
// played, kept long enough for every reader to take it. Stereo float frames, a fixed capacity:
// writing past it forgets the oldest frames, and frames never written read as silence.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace haldor::sound {

class SampleRing {
public:
    explicit SampleRing(std::size_t capacityFrames);

    // Writes `frames` stereo frames, the first at mix frame `first` (not negative). A write a
    // little after what is held leaves the frames between silent; one that lies before all that
    // is held, or a whole capacity after it, starts the ring afresh there.
    void Write(LONGLONG first, const float* samples, std::size_t frames);
    // Adds `frames` stereo frames, each channel times its gain, to what is held from mix frame
    // `first` (not negative) on, as a bus mixes its streams: frames between what is held and the
    // new ones count as silence, and the ring grows at its end.
    void Mix(LONGLONG first, const float* samples, std::size_t frames,
             const std::array<float, 2>& gains);
    // Adds what is held for the frames [first, first + frames), each channel times its gain, to
    // `out` (stereo frames).
    void AddTo(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
               float* out) const;
    // One past the newest frame held (the start of the ring when it holds nothing).
    LONGLONG End() const { return m_end; }
    bool Empty() const { return m_begin == m_end; }

private:
    std::size_t Slot(LONGLONG frame) const;
    // Silences the frames [from, to), which lie within the capacity below the new end.
    void Silence(LONGLONG from, LONGLONG to);

    std::vector<float> m_samples;  // capacity x 2
    std::size_t m_capacity;
    LONGLONG m_begin = 0;  // the oldest frame held
    LONGLONG m_end = 0;
};

}  // namespace haldor::sound
