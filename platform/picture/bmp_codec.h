// The .bmp file format: validating a file's headers against its size, and the headers that start
// a file we write. The one place that reads .bmp headers; raster views and the picture decoders
// both build on it, each with the row rule of the pixel formats it knows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/gdi/bitmap_layout.h"

namespace haldor::picture {

inline constexpr WORD kBmpSignature = 0x4D42;  // "BM"
inline constexpr std::size_t kBmpFileHeaderSize = sizeof(BITMAPFILEHEADER);
inline constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + sizeof(BITMAPINFOHEADER);

// How the pixel data of a file lies: the bytes from one stored row to the next, and how many
// stored rows the image takes.
struct BmpRows {
    std::int64_t stride = 0;
    std::int64_t count = 0;
};

// Completes `header` (height already positive) for the caller's pixel formats and gives its rows;
// false for a header the caller cannot describe.
using BmpRowRule = bool (*)(BITMAPINFOHEADER& header, bool topDown, BmpRows* rows);

// Rows of a plain device-independent bitmap: BI_RGB with 1, 4, 8, 24 or 32 bits per pixel, a
// header of at least 40 bytes, rows ((width × bits + 31) / 32) × 4 bytes apart.
bool DibRowRule(BITMAPINFOHEADER& header, bool topDown, BmpRows* rows);

struct BmpFileLayout {
    // The info header as far as the file has it (at most 40 bytes, the rest zero), with the
    // height made positive and completed by the row rule.
    BITMAPINFOHEADER header{};
    std::uint32_t infoHeaderSize = 0;  // what the file says, which may differ from 40
    bool topDown = false;              // the file's height was negative
    std::uint64_t pixelOffset = 0;     // where the first stored row begins
    BmpRows rows;
};

// Reads and checks the headers of .bmp file bytes: the "BM" signature, an info header inside the
// file, a width and height in 1..16384, and every stored row inside the file. E_FAIL otherwise.
HRESULT ParseBmpFile(const BYTE* bytes, std::size_t size, BmpRowRule rule, BmpFileLayout* layout);

// The 14-byte file header and the 40-byte info header of a file whose `pixelBytes` of pixel data
// follow them at once; `header` is written as it stands, with its image size set.
std::array<BYTE, kBmpHeadersSize> MakeBmpFileHeaders(const BITMAPINFOHEADER& header,
                                                     std::uint32_t pixelBytes);

}  // namespace haldor::picture
