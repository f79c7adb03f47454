// A colour prepared once for a view's pixel format, and the writes that draw it: single pixels
// for lines, spans for polygons, and masked runs for text.
#pragma once

#include "common/imaging/image_drawing.h"

class PixelPainter {
public:
    // RGB of 16, 24 or 32 bits (BI_RGB or BI_BITFIELDS), "GRAY", "BA81", "YUY2" and "UYVY".
    // Other formats give a painter that paints nothing.
    PixelPainter(const CImageDrawing& view, COLORREF color);

    bool Paints() const { return m_kind != Kind::kNone; }

    // The pixel at `column` of the row at `rowIndex`; in packed YUV the whole pair holding it.
    void PaintPixel(BYTE* row, std::int64_t column, std::int64_t rowIndex) const;
    // Columns left..right inclusive; in packed YUV every pair from the one holding `left` to
    // the one holding `right`.
    void PaintSpan(BYTE* row, std::int64_t left, std::int64_t right, std::int64_t rowIndex) const;
    // Columns left..right-1 whose mask byte is 0, `mask` pointing at the byte of column
    // `left`; in packed YUV only the pixel's own half of its pair.
    void PaintWhereMaskIsZero(BYTE* row, const BYTE* mask, std::int64_t left, std::int64_t right,
                              std::int64_t rowIndex) const;

private:
    enum class Kind { kNone, kBgr, kRgb565, kGray, kBayer, kPackedYuv };

    Kind m_kind = Kind::kNone;
    int m_bytesPerPixel = 0;
    BYTE m_bytes[4] = {};
};
