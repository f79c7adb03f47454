// A decoded picture: 32-bit pixels with the kind of transparency the file carried, and the size
// checks every decoder makes before it allocates.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/pixel_budget.h"

namespace haldor::picture {

enum class PictureAlpha {
    kOpaque,    // every alpha byte is 255
    kBinary,    // alpha is 0 (colour 0 too) or 255: a transparent colour or holes
    kPerPixel,  // any alpha; colours are not premultiplied
};

// Move-only: the pixels hold their share of the decoded-pixel budget until they are freed.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    // B, G, R, A per pixel, top row first, rows width × 4 bytes apart.
    std::vector<BYTE> pixels;
    PictureAlpha alpha = PictureAlpha::kOpaque;
    PixelReservation reservation;
};

// S_OK for sides in 1..kMaxPictureDimension whose 32-bit pixels fit kMaxPictureBytes; E_FAIL for
// an empty side, E_OUTOFMEMORY for a picture too large to hold.
HRESULT CheckPictureSize(std::uint64_t width, std::uint64_t height);

// Checks the size, reserves the pixels from the budget and gives `picture` that many zeroed
// pixels. E_FAIL, E_OUTOFMEMORY, kPixelBudgetExhausted.
HRESULT AllocatePicture(std::uint64_t width, std::uint64_t height, DecodedPicture* picture);

}  // namespace haldor::picture
