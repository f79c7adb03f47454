// Reading and writing single pixels and spans of a PixelView in any supported depth.
#pragma once

#include "platform/gdi/dib_surface.h"

namespace gdi_impl {

// The palette entry closest to the colour (least squared distance; the first of equals).
BYTE NearestPaletteIndex(const RGBQUAD* palette, int paletteSize, BYTE red, BYTE green, BYTE blue);

// The colour of pixel (x, y) as B, G, R and, for 32-bit pixels, the fourth byte (else 0).
// Coordinates must lie inside the view.
RGBQUAD ReadPixel(const PixelView& view, int x, int y);
// Writes the colour; 32-bit pixels take all four bytes, paletted ones the nearest entry.
void WritePixel(const PixelView& view, int x, int y, RGBQUAD color);

// A COLORREF made ready for one view, so spans are filled without matching every pixel.
// 32-bit pixels get an alpha byte of 0.
class SolidPainter {
public:
    SolidPainter(const PixelView& view, COLORREF color);

    void Put(int x, int y) const;
    // Pixels x0 <= x < x1 of row y; the caller clips.
    void FillSpan(int y, int x0, int x1) const;
    // Every pixel of [left, right) x [top, bottom) that lies inside the view. The bounds are
    // 64-bit so callers can add widths to any coordinate without overflow.
    void FillRect(std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom) const;

private:
    PixelView view_;
    BYTE bytes_[4];  // B, G, R, 0 for direct colours; the index in bytes_[0] for palettes
};

}  // namespace gdi_impl
