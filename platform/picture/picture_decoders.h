// Decoders from picture file bytes to 32-bit pixels, one per file format.
//
// Each checks the picture's size against the limits of picture_limits.h before it allocates
// pixels, and refuses damaged or cut-off files. Results: S_OK; E_OUTOFMEMORY for a picture too
// large to hold; kPixelBudgetExhausted while the pictures alive hold the whole decoded-pixel
// budget; E_FAIL for bytes that are not a whole picture of the format.
#pragma once

#include <cstddef>

#include "platform/picture/decoded_picture.h"

namespace haldor::picture {

enum class PictureFormat { kUnknown, kBmp, kPng, kJpeg, kGif };

// The format a file's first bytes announce.
PictureFormat SniffPictureFormat(const BYTE* bytes, std::size_t size);

// Uncompressed BI_RGB files of 1, 4, 8, 24 or 32 bits per pixel; the fourth byte of 32-bit
// pixels is not alpha, so every picture is opaque.
HRESULT DecodeBmp(const BYTE* bytes, std::size_t size, DecodedPicture* picture);
// Any PNG; pictures with an alpha channel or a transparent colour get per-pixel alpha.
HRESULT DecodePng(const BYTE* bytes, std::size_t size, DecodedPicture* picture);
// Baseline and progressive JPEG in grey or colour; always opaque. A file of more than
// kMaxJpegScans scans is refused (E_FAIL) when it reaches the next one.
HRESULT DecodeJpeg(const BYTE* bytes, std::size_t size, DecodedPicture* picture);
// The first image of a GIF, placed on its logical screen. Its transparent colour, and whatever
// of the screen it leaves uncovered, become holes (alpha 0). A screen far larger than its image
// (picture_limits.h) is refused as too large, E_OUTOFMEMORY. The image is decoded before the
// screen is allocated, so a file cut off in its data allocates no screen.
HRESULT DecodeGif(const BYTE* bytes, std::size_t size, DecodedPicture* picture);

// The size in a PNG's header chunk or a GIF's logical screen, read from the header alone, with
// none of the pixel data, and checked as the decoders check it: S_OK, E_FAIL for a damaged
// header, E_OUTOFMEMORY beyond the size limits.
HRESULT ReadPngSize(const BYTE* bytes, std::size_t size, int* width, int* height);
HRESULT ReadGifSize(const BYTE* bytes, std::size_t size, int* width, int* height);

// The decoder of the sniffed format; E_FAIL for an unknown one.
HRESULT DecodePicture(const BYTE* bytes, std::size_t size, DecodedPicture* picture);

}  // namespace haldor::picture
