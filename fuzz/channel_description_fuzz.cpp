// Reads arbitrary text as an output's channel XML, the way "startstream" hands it over, and the
// colour matrix texts it may carry. A channel that reads must describe an output the program can
// build: a name, sides and pads within the largest output, and a colour matrix of finite
// numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "outputs/channel_description.h"
#include "outputs/colour_matrix.h"
#include "platform/text/convert.h"

namespace {

void CheckFinite(const ColourMatrix& matrix) {
    for (const float value : matrix) {
        FuzzCheck(std::isfinite(value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CString text(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    ChannelDescription channel;
    const ChannelReadResult read = ReadChannelDescription(text, channel);
    if (SUCCEEDED(read.hr)) {
        FuzzCheck(!channel.name.IsEmpty());
        FuzzCheck(channel.video.width <= kMaxChannelOutputSide);
        FuzzCheck(channel.video.height <= kMaxChannelOutputSide);
        FuzzCheck(channel.video.padLeft >= 0 && channel.video.padLeft <= kMaxChannelOutputSide);
        ColourMatrix matrix = kIdentityColourMatrix;
        ParseColorMatrix(matrix, channel.video.rgbToYuv, channel.video.yuvToRgb);
        CheckFinite(matrix);
    }
    ReadTwelveNumbers(text);
    return 0;
}
