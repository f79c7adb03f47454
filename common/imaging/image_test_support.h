// Helpers for the raster tests: headers, views with owned storage and pixel access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"

inline BITMAPINFOHEADER MakeHeader(LONG width, LONG height, WORD bitCount,
                                   DWORD compression = BI_RGB) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    return h;
}

// Gives `view` zeroed storage of its own in the format.
inline void AttachOwned(CImageDrawing& view, LONG width, LONG height, WORD bitCount,
                        DWORD compression = BI_RGB) {
    const BITMAPINFOHEADER h = MakeHeader(width, height, bitCount, compression);
    view.Attach(nullptr, &h, 0);
}

inline BYTE* PixelAt(const CImageDrawing& view, std::int64_t x, std::int64_t y, int bytesPerPixel) {
    return view.GetPixels() + y * view.GetStride() + x * bytesPerPixel;
}

// B, G, R of a 24- or 32-bit pixel as a COLORREF.
inline COLORREF ColorAt(const CImageDrawing& view, std::int64_t x, std::int64_t y) {
    const BYTE* p = PixelAt(view, x, y, view.GetHeader().biBitCount / 8);
    return RGB(p[2], p[1], p[0]);
}

// Fills every byte of the image rows with `value`.
inline void FillBytes(CImageDrawing& view, BYTE value) {
    const RowGeometry g = RowGeometryOf(view.GetHeader());
    for (LONG y = 0; y < view.GetHeader().biHeight; ++y) {
        for (std::int64_t i = 0; i < g.rowLength; ++i) {
            view.GetPixels()[y * view.GetStride() + i] = value;
        }
    }
}

// Overwrites the 32-bit field at byte `at` of a file's bytes, in the (little-endian) order the
// picture formats store it; tests use it to corrupt single header fields.
inline void PutU32(std::vector<BYTE>& file, std::size_t at, std::uint32_t value) {
    std::memcpy(file.data() + at, &value, sizeof(value));
}
