// Small picture files made in tests, through the same libraries and the same .bmp header builder
// the decoders pair with. Pixels are B, G, R, A, top row first.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/bitmap_layout.h"

namespace picture_test_files {

// A colour-type RGBA PNG with `withAlpha`, else RGB (the alpha bytes are dropped).
std::vector<BYTE> EncodePng(int width, int height, const std::vector<BYTE>& pixels, bool withAlpha);
// A baseline colour JPEG; lossy, so tests compare colours with a tolerance.
std::vector<BYTE> EncodeJpeg(int width, int height, const std::vector<BYTE>& pixels);
// A progressive colour JPEG of exactly `scans` scans (1 to kMostProgressiveJpegScans), each a
// valid step of its script: the colours' DC first, then every AC coefficient of each colour
// alone at 1/1024 precision, then refined one bit at a time.
inline constexpr int kMostProgressiveJpegScans = 1 + 3 * 63 * 11;
std::vector<BYTE> EncodeProgressiveJpeg(int width, int height, const std::vector<BYTE>& pixels,
                                        int scans);
// A GIF89a of palette indices, one byte per pixel, with its screen as large as the image; a
// graphic control extension names `transparentIndex` when it is not negative.
std::vector<BYTE> EncodeGif(int width, int height, const std::vector<BYTE>& indices,
                            const std::vector<RGBQUAD>& palette, int transparentIndex);
// A bottom-up BI_RGB .bmp of 24 or 32 bits per pixel.
std::vector<BYTE> EncodeBmp(int width, int height, const std::vector<BYTE>& pixels,
                            int bitsPerPixel);

// The file with the size in its header replaced, the rest left as it was: a PNG's header chunk
// (with a matching checksum) or a JPEG's baseline frame header.
std::vector<BYTE> ClaimPngSize(std::vector<BYTE> png, std::uint32_t width, std::uint32_t height);
std::vector<BYTE> ClaimJpegSize(std::vector<BYTE> jpeg, std::uint16_t width, std::uint16_t height);

// Every pixel of a width × height picture in one colour.
std::vector<BYTE> SolidPixels(int width, int height, BYTE blue, BYTE green, BYTE red, BYTE alpha);

}  // namespace picture_test_files
