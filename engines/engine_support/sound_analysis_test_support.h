// Reading sound back in tests: a media file's sound decoded by the ffmpeg command to one
// channel of 48 kHz float samples, the level of one frequency in a stretch of samples
// (tone_analysis_test_support.h) and where a tone starts. Test code only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/coreaudio/tone_analysis_test_support.h"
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

using haldor::sound::testing::ToneAmplitude;

// The times (seconds) at which a tone of `hz` starts sounding at `level` or more in `sound` (at
// kAnalysisRate) after having been quieter, later than `after` seconds: where a 5 ms window first
// holds it, to 2 ms.
inline std::vector<double> ToneOnsets(const std::vector<float>& sound, double hz, double level,
                                      double after) {
    constexpr std::size_t kWindow = kAnalysisRate / 200;
    constexpr std::size_t kHop = kAnalysisRate / 500;
    std::vector<double> onsets;
    bool sounding = true;  // an onset needs the quiet before it
    for (std::size_t at = 0; at + kWindow <= sound.size(); at += kHop) {
        const bool now = ToneAmplitude(sound.data() + at, kWindow, hz, kAnalysisRate) >= level;
        const double time = static_cast<double>(at + kWindow / 2) / kAnalysisRate;
        if (now && !sounding && time > after) {
            onsets.push_back(time);
        }
        sounding = now;
    }
    return onsets;
}

}  // namespace haldor::mediagraph::testing
