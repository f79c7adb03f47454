#include "platform/gdi/pixel_access.h"

#include <algorithm>
#include <cstring>

namespace gdi_impl {
namespace {

void WriteIndex(const PixelView& view, int x, int y, BYTE index) {
    BYTE* row = view.Row(y);
    if (view.bitsPerPixel == 8) {
        row[x] = index;
        return;
    }
    const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
    row[x >> 3] = index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
}

}  // namespace

BYTE NearestPaletteIndex(const RGBQUAD* palette, int paletteSize, BYTE red, BYTE green, BYTE blue) {
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < paletteSize; ++i) {
        const int dr = palette[i].rgbRed - red;
        const int dg = palette[i].rgbGreen - green;
        const int db = palette[i].rgbBlue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) {
                break;
            }
        }
    }
    return static_cast<BYTE>(best);
}

RGBQUAD ReadPixel(const PixelView& view, int x, int y) {
    const BYTE* row = view.Row(y);
    switch (view.bitsPerPixel) {
        case 32:
            return RGBQUAD{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
        case 24:
            return RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 0};
        default: {
            const int index = view.bitsPerPixel == 8 ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1;
            if (index >= view.paletteSize) {
                return RGBQUAD{0, 0, 0, 0};
            }
            RGBQUAD entry = view.palette[index];
            entry.rgbReserved = 0;
            return entry;
        }
    }
}

void WritePixel(const PixelView& view, int x, int y, RGBQUAD color) {
    BYTE* row = view.Row(y);
    switch (view.bitsPerPixel) {
        case 32:
            std::memcpy(row + x * 4, &color, 4);
            return;
        case 24:
            row[x * 3] = color.rgbBlue;
            row[x * 3 + 1] = color.rgbGreen;
            row[x * 3 + 2] = color.rgbRed;
            return;
        default:
            WriteIndex(view, x, y,
                       NearestPaletteIndex(view.palette, view.paletteSize, color.rgbRed,
                                           color.rgbGreen, color.rgbBlue));
    }
}

SolidPainter::SolidPainter(const PixelView& view, COLORREF color) : view_(view) {
    if (view.bitsPerPixel <= 8) {
        bytes_[0] = NearestPaletteIndex(view.palette, view.paletteSize, GetRValue(color),
                                        GetGValue(color), GetBValue(color));
        bytes_[1] = bytes_[2] = bytes_[3] = 0;
    } else {
        bytes_[0] = GetBValue(color);
        bytes_[1] = GetGValue(color);
        bytes_[2] = GetRValue(color);
        bytes_[3] = 0;
    }
}

void SolidPainter::Put(int x, int y) const {
    BYTE* row = view_.Row(y);
    switch (view_.bitsPerPixel) {
        case 32:
            std::memcpy(row + x * 4, bytes_, 4);
            return;
        case 24:
            std::memcpy(row + x * 3, bytes_, 3);
            return;
        default:
            WriteIndex(view_, x, y, bytes_[0]);
    }
}

void SolidPainter::FillSpan(int y, int x0, int x1) const {
    BYTE* row = view_.Row(y);
    switch (view_.bitsPerPixel) {
        case 32: {
            std::uint32_t value;
            std::memcpy(&value, bytes_, 4);
            for (int x = x0; x < x1; ++x) {
                std::memcpy(row + x * 4, &value, 4);
            }
            return;
        }
        case 24:
            for (int x = x0; x < x1; ++x) {
                std::memcpy(row + x * 3, bytes_, 3);
            }
            return;
        case 8:
            std::memset(row + x0, bytes_[0], static_cast<std::size_t>(std::max(0, x1 - x0)));
            return;
        default:
            for (int x = x0; x < x1; ++x) {
                WriteIndex(view_, x, y, bytes_[0]);
            }
    }
}

void SolidPainter::FillRect(std::int64_t left, std::int64_t top, std::int64_t right,
                            std::int64_t bottom) const {
    const int x0 = static_cast<int>(std::max<std::int64_t>(left, 0));
    const int y0 = static_cast<int>(std::max<std::int64_t>(top, 0));
    const int x1 = static_cast<int>(std::min<std::int64_t>(right, view_.width));
    const int y1 = static_cast<int>(std::min<std::int64_t>(bottom, view_.height));
    if (x0 >= x1) {
        return;
    }
    for (int y = y0; y < y1; ++y) {
        FillSpan(y, x0, x1);
    }
}

}  // namespace gdi_impl
