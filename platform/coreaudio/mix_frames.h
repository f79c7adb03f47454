// The sound mixes' common time base: frames of 48 kHz stereo float, numbered from time 0 of the
// platform clock, so that sound heard and sound played meet at the same frame whoever placed it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/base/types.h"

constexpr LONG kMixSampleRate = 48000;
constexpr WORD kMixChannels = 2;

// The index of the mix frame that sounds at `time` (100 ns on the platform clock), and back.
constexpr LONGLONG MixFrameAt(LONGLONG time) {
    return static_cast<LONGLONG>(static_cast<__int128>(time) * kMixSampleRate / 10'000'000);
}
constexpr LONGLONG MixFrameTime(LONGLONG frame) {
    return static_cast<LONGLONG>(static_cast<__int128>(frame) * 10'000'000 / kMixSampleRate);
}

// Whether none of `count` samples is loud enough to be heard (below a thousandth of full scale):
// where the placement of sound may step without a step being heard.
inline bool Inaudible(const float* samples, std::size_t count) {
    constexpr float kInaudibleLevel = 0.001f;
    return std::all_of(samples, samples + count,
                       [](float sample) { return std::fabs(sample) < kInaudibleLevel; });
}
