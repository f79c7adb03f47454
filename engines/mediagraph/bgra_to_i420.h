// The recording's picture conversion when no scaling is needed: top-down BGRA rows (alpha
// ignored) to 8-bit 4:2:0 planes in limited-range BT.601, the matrix H.264 players assume for a
// stream that names none. Each chroma sample is the rounded mean of its 2 × 2 block; an odd last
// column or row stands in for its missing neighbour. Written for speed: a 1080p picture is
// converted on every frame of a 60-frames-a-second recording.
#pragma once

#include <cstdint>

namespace haldor::mediagraph {

struct I420Planes {
    std::uint8_t* y = nullptr;
    int yStride = 0;
    std::uint8_t* u = nullptr;
    int uStride = 0;
    std::uint8_t* v = nullptr;
    int vStride = 0;
};

void ConvertBgraToI420(const std::uint8_t* bgra, int stride, int width, int height,
                       const I420Planes& planes);

}  // namespace haldor::mediagraph
