// Converts a stream of interleaved float frames from one rate and channel count to another, call
// after call, each continuing where the one before ended. Rates are changed by linear
// interpolation between frames, which is enough for the sound the program moves between its
// mix and the machine's devices: the machine's sound server resamples properly where it can.
// Channels: a single channel sounds on every channel; two or more made one are averaged (the
// first two); otherwise each channel keeps its place and channels the input lacks are silent.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace haldor::sound {

class FrameConverter {
public:
    FrameConverter(DWORD inRate, WORD inChannels, DWORD outRate, WORD outChannels);

    // Appends to `out` the frames that `frames` input frames give (null input: silence); answers
    // how many it appended.
    std::size_t Convert(const float* in, std::size_t frames, std::vector<float>& out);
    // The next input starts a new stream.
    void Restart();

    WORD InChannels() const { return m_inChannels; }
    WORD OutChannels() const { return m_outChannels; }

private:
    // The input frame `in` (m_inChannels samples) in the output's channels, into `out`.
    void MapChannels(const float* in, float* out) const;

    WORD m_inChannels;
    WORD m_outChannels;
    const DWORD m_inRate;
    const DWORD m_outRate;
    // The next output frame's place in input frames from the next input, times the output rate
    // (from -m_outRate to 0: between the last frame held and the next input's first).
    LONGLONG m_ticks = 0;
    bool m_haveLast = false;
    std::vector<float> m_last;  // the last input frame, in output channels
    std::vector<float> m_low;   // the input frames around an output frame, in output
    std::vector<float> m_high;  // channels, reused
};

}  // namespace haldor::sound
