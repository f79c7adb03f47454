// The newest stretch of one object's sound, addressed by mix frame (MixFrameAt): what a sink was
// fed, kept long enough for every reader of the mix to take it. Stereo float frames, a fixed
// capacity: writing past it forgets the oldest frames, and frames never written read as silence.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace haldor::audio {

class SampleRing {
public:
    explicit SampleRing(std::size_t capacityFrames);

    // Writes `frames` stereo frames, the first at mix frame `first` (not negative). A write that
    // neither touches nor follows what is held starts the ring afresh there.
    void Write(LONGLONG first, const float* samples, std::size_t frames);
    // Adds what is held for the frames [first, first + frames), each channel times its gain, to
    // `out` (stereo frames).
    void AddTo(LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
               float* out) const;
    // One past the newest frame held (the start of the ring when it holds nothing).
    LONGLONG End() const { return m_end; }
    bool Empty() const { return m_begin == m_end; }

private:
    std::size_t Slot(LONGLONG frame) const;

    std::vector<float> m_samples;  // capacity x 2
    std::size_t m_capacity;
    LONGLONG m_begin = 0;  // the oldest frame held
    LONGLONG m_end = 0;
};

}  // namespace haldor::audio
