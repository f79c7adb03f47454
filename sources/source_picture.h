// The picture a picture source hands the render engine: 32-bit pixels, top row first, no side
// above what the engine takes. Larger pictures are halved by 2×2 box averaging as often as
// needed; the source keeps the size as loaded as its native size.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace haldor::sources {

// The largest side the render engine takes.
inline constexpr int kMaxEnginePictureSide = 4096;

struct SourcePicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;  // B, G, R, A per pixel, top row first, width × height × 4 bytes
};

// The picture from a loader's pixels, which hold the bottom row first.
SourcePicture PictureFromBottomUp(int width, int height, const std::vector<BYTE>& bottomUp);

// Half the width and half the height (each at least 1): every byte of a destination pixel is
// the truncated mean of that byte in the source's 2×2 block. A side of 1 is not halved, and the
// block then repeats its row or column, so a 1-pixel-high strip keeps its full weight.
SourcePicture HalvePicture(const SourcePicture& picture);

// Halves until neither side is above kMaxEnginePictureSide.
SourcePicture FitPictureForEngine(SourcePicture picture);

}  // namespace haldor::sources
