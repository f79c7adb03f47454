// Pixel formats of raster views: the FourCC codes, and the row and image sizes of each format.
#pragma once

#include <cstdint>

#include "platform/gdi/bitmap_layout.h"

inline constexpr DWORD kFourccGray = MAKEFOURCC('G', 'R', 'A', 'Y');
inline constexpr DWORD kFourccBa81 = MAKEFOURCC('B', 'A', '8', '1');
inline constexpr DWORD kFourccYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');
inline constexpr DWORD kFourccUyvy = MAKEFOURCC('U', 'Y', 'V', 'Y');
inline constexpr DWORD kFourccNv12 = MAKEFOURCC('N', 'V', '1', '2');

// Views larger than this are refused: no width or height above 16384 pixels and no image above
// 16384 x 16384 x 4 bytes, all computed in 64 bits.
inline constexpr std::int64_t kMaxImageDimension = 16384;
inline constexpr std::int64_t kMaxImageBytes = kMaxImageDimension * kMaxImageDimension * 4;

constexpr bool IsRgbCompression(DWORD compression) {
    return compression == BI_RGB || compression == BI_BITFIELDS;
}
constexpr bool IsPackedYuv(DWORD compression) {
    return compression == kFourccYuy2 || compression == kFourccUyvy;
}

// The bit count a format always has, whatever a header says; other formats keep theirs.
constexpr WORD FormatBitCount(DWORD compression, WORD bitCount) {
    if (IsPackedYuv(compression)) {
        return 16;
    }
    return compression == kFourccNv12 ? 12 : bitCount;
}

struct RowGeometry {
    std::int64_t rowLength;        // bytes that hold the pixels of one row
    std::int64_t paddedRowLength;  // the row length rounded up to a multiple of 4
    std::int64_t minStride;        // the shortest stride a view accepts
    std::int64_t defaultStride;    // the stride a view takes when given 0
};

// For a header whose bit count is already the format's and whose width is within the limits.
RowGeometry RowGeometryOf(const BITMAPINFOHEADER& header);

// Rows of memory an image takes: its height, and for "NV12" the (height + 1) / 2 rows of its
// chroma plane as well.
std::int64_t MemoryRowCountOf(const BITMAPINFOHEADER& header);

// Bytes of an image whose rows lie absStride bytes apart.
inline std::int64_t ImageSizeOf(const BITMAPINFOHEADER& header, std::int64_t absStride) {
    return absStride * MemoryRowCountOf(header);
}

// Width and height within 0..kMaxImageDimension.
bool HasAcceptableDimensions(const BITMAPINFOHEADER& header);
