// Reading sound back in tests: a media file's sound decoded by the ffmpeg command to one
// channel of 48 kHz float samples, and the level of one frequency in a stretch of samples. Test
// code only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/files/file_read.h"
#include "platform/module/child_process_test_support.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {

inline constexpr int kAnalysisRate = 48000;

// The left channel of the file's first sound stream at kAnalysisRate; empty when ffmpeg cannot read
// it. `rawPath` is a scratch file.
inline std::vector<float> DecodeSound(const std::string& path, const std::string& rawPath) {
    const haldor::testing::ProgramResult result = haldor::testing::RunProgram(
        {"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", path, "-map", "0:a:0", "-af",
         "pan=mono|c0=c0", "-ar", std::to_string(kAnalysisRate), "-f", "f32le", rawPath},
        {.mergeStandardError = true});
    // Read through the file seam at once: this header's own code is unoptimised, where reading
    // the samples byte by byte cost seconds.
    std::string bytes;
    if (result.exitCode != 0 ||
        haldor::files::ReadWholeFile(Utf8ToUtf16(rawPath), std::size_t{1} << 30, &bytes) != S_OK) {
        return {};
    }
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The amplitude of the sine of `hz` in samples [first, first + count) at `rate` (Goertzel): a
// full-scale sine gives 1, silence 0.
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

}  // namespace haldor::mediagraph::testing
