// The level of one frequency in a stretch of samples, for tests that check what a stream, a mix
// or a recording sounds like. Test code only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace haldor::sound::testing {

// The amplitude of the sine of `hz` in samples [first, first + count) at `rate` (Goertzel),
// taking every `stride`-th sample (one channel of interleaved frames): a full-scale sine gives 1,
// silence 0.
inline double ToneAmplitude(const float* samples, std::size_t count, double hz, int rate,
                            std::size_t stride = 1) {
    if (count == 0) {
        return 0.0;
    }
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    double previous = 0.0;
    double before = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double current = samples[i * stride] + coefficient * previous - before;
        before = previous;
        previous = current;
    }
    const double power = previous * previous + before * before - coefficient * previous * before;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

}  // namespace haldor::sound::testing
