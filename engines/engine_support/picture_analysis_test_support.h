// Reading pictures back in tests: a media file's video decoded by the ffmpeg command to RGB
// pictures of a chosen size and rate, their brightness and where they turn bright. Test code only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files/file_read.h"
#include "platform/module/child_process_test_support.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph::testing {

// Three bytes a pixel (red, green, blue), rows top-down.
using RgbPicture = std::vector<unsigned char>;

// More than the decoded pictures of any recording of the tests.
inline constexpr std::size_t kMaxDecodedPictureBytes = std::size_t{1} << 30;

// The pictures of `path`'s first video stream scaled to width × height, at `rate` pictures a
// second of its timeline (repeated or dropped to keep the rate); empty when ffmpeg cannot read
// them. `rawPath` is a scratch file.
inline std::vector<RgbPicture> DecodePictures(const std::string& path, const std::string& rawPath,
                                              int rate, int width, int height) {
    const haldor::testing::ProgramResult result = haldor::testing::RunProgram(
        {"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", path, "-map", "0:v:0", "-vf",
         "fps=" + std::to_string(rate) + ",scale=" + std::to_string(width) + ":" +
             std::to_string(height),
         "-pix_fmt", "rgb24", "-f", "rawvideo", rawPath},
        {.mergeStandardError = true});
    std::vector<RgbPicture> pictures;
    RgbPicture bytes;
    if (result.exitCode != 0 ||
        haldor::files::ReadWholeFile(Utf8ToUtf16(rawPath), kMaxDecodedPictureBytes, &bytes) !=
            S_OK) {
        return pictures;
    }
    const std::size_t pictureBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    for (std::size_t at = 0; at + pictureBytes <= bytes.size(); at += pictureBytes) {
        pictures.emplace_back(bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at + pictureBytes));
    }
    return pictures;
}

// The mean of a picture's bytes: 0 for black, 255 for white.
inline double Brightness(const RgbPicture& picture) {
    double sum = 0.0;
    for (const unsigned char value : picture) {
        sum += value;
    }
    return picture.empty() ? 0.0 : sum / static_cast<double>(picture.size());
}

// The times (seconds) at which `pictures`, `rate` a second, turn brighter than mid-grey after
// having been darker, later than `after` seconds.
inline std::vector<double> BrightOnsets(const std::vector<RgbPicture>& pictures, int rate,
                                        double after) {
    std::vector<double> onsets;
    bool bright = true;  // an onset needs the dark before it
    for (std::size_t at = 0; at < pictures.size(); ++at) {
        const bool now = Brightness(pictures[at]) > 128.0;
        const double time = static_cast<double>(at) / rate;
        if (now && !bright && time > after) {
            onsets.push_back(time);
        }
        bright = now;
    }
    return onsets;
}

}  // namespace haldor::mediagraph::testing
