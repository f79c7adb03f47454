// A decoded picture: 32-bit pixels with the kind of transparency the file carried, and the size
// limits every decoder checks before it allocates.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/hresult.h"

namespace haldor::picture {

// No side may exceed this, and no picture may need more than kMaxPictureBytes of pixels. Both are
// checked from a file's header, before anything of that size is allocated.
inline constexpr std::uint64_t kMaxPictureDimension = 16384;
inline constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{256} << 20;
// A picture file may be somewhat larger than its pixels (headers, palettes, poor compression).
inline constexpr std::uint64_t kMaxPictureFileBytes = kMaxPictureBytes + (std::uint64_t{1} << 20);

enum class PictureAlpha {
    kOpaque,    // every alpha byte is 255
    kBinary,    // alpha is 0 (colour 0 too) or 255: a transparent colour or holes
    kPerPixel,  // any alpha; colours are not premultiplied
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // B, G, R, A per pixel, top row first, rows width × 4 bytes apart.
    std::vector<BYTE> pixels;
    PictureAlpha alpha = PictureAlpha::kOpaque;
};

// S_OK for sides in 1..kMaxPictureDimension whose 32-bit pixels fit kMaxPictureBytes; E_FAIL for
// an empty side, E_OUTOFMEMORY for a picture too large to hold.
HRESULT CheckPictureSize(std::uint64_t width, std::uint64_t height);

// Checks the size and gives `picture` that many zeroed pixels. E_FAIL, E_OUTOFMEMORY.
HRESULT AllocatePicture(std::uint64_t width, std::uint64_t height, DecodedPicture* picture);

}  // namespace haldor::picture
