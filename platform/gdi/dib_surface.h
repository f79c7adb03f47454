// The pixels of a DIB section: validated geometry, zero-filled memory and the colour table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/bitmap_layout.h"

namespace gdi_impl {

// The widest and tallest bitmap accepted, so that sizes never overflow and a bad header
// cannot ask for absurd memory.
constexpr LONG kMaxDibDimension = 16384;

// Bytes from one row to the next: ((width x bits + 31) / 32) x 4.
constexpr std::int64_t DibStride(std::int64_t width, int bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// A rectangle of pixels addressed from the top row; `stride` is negative for rows that lie
// bottom-up in memory. Views are cheap copies and never own their memory.
struct PixelView {
    BYTE* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    const RGBQUAD* palette = nullptr;
    int paletteSize = 0;

    BYTE* Row(int y) const { return top + stride * y; }
};

class DibSurface {
public:
    // Validates the header (and colour table) and allocates zeroed pixels; null with *error
    // set to a Win32 error when the description is refused or memory runs out.
    static std::shared_ptr<DibSurface> Create(const BITMAPINFO* info, DWORD* error);

    ~DibSurface();
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    // The header as created, with biSizeImage filled in.
    const BITMAPINFOHEADER& Header() const { return header_; }
    int Width() const { return view_.width; }
    int Height() const { return view_.height; }
    int BitsPerPixel() const { return view_.bitsPerPixel; }
    std::ptrdiff_t RowBytes() const { return rowBytes_; }
    // The first byte of the allocation: the bottom row for a bottom-up bitmap.
    BYTE* Bits() const { return memory_; }
    const PixelView& View() const { return view_; }

private:
    DibSurface() = default;

    BITMAPINFOHEADER header_{};
    BYTE* memory_ = nullptr;
    std::ptrdiff_t rowBytes_ = 0;
    std::vector<RGBQUAD> palette_;
    PixelView view_;
};

}  // namespace gdi_impl
