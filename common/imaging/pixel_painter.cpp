#include "common/imaging/pixel_painter.h"

#include <cstring>

#include "common/imaging/image_format.h"

namespace {

void StoreBgr(BYTE* pixel, const BYTE bytes[4]) {
    pixel[0] = bytes[0];
    pixel[1] = bytes[1];
    pixel[2] = bytes[2];
}

}  // namespace

PixelPainter::PixelPainter(const CImageDrawing& view, COLORREF color) {
    const BITMAPINFOHEADER& header = view.GetHeader();
    const DWORD compression = header.biCompression;
    if (IsRgbCompression(compression)) {
        if (header.biBitCount == 24 || header.biBitCount == 32) {
            m_kind = Kind::kBgr;
            m_bytesPerPixel = header.biBitCount / 8;
            m_bytes[0] = GetBValue(color);
            m_bytes[1] = GetGValue(color);
            m_bytes[2] = GetRValue(color);
        } else if (header.biBitCount == 16) {
            m_kind = Kind::kRgb565;
            const WORD word =
                static_cast<WORD>(((GetRValue(color) >> 3) << 11) | ((GetGValue(color) >> 2) << 5) |
                                  (GetBValue(color) >> 3));
            m_bytes[0] = LOBYTE(word);
            m_bytes[1] = HIBYTE(word);
        }
    } else if (compression == kFourccGray && header.biBitCount == 8) {
        m_kind = Kind::kGray;
        m_bytes[0] = GetRValue(color);
    } else if (compression == kFourccBa81 && header.biBitCount == 8) {
        m_kind = Kind::kBayer;
        view.PackColor(m_bytes, color);
    } else if (IsPackedYuv(compression)) {
        m_kind = Kind::kPackedYuv;
        view.PackColorYuv(m_bytes, color);
    }
}

void PixelPainter::PaintPixel(BYTE* row, std::int64_t column, std::int64_t rowIndex) const {
    switch (m_kind) {
        case Kind::kBgr:
            StoreBgr(row + column * m_bytesPerPixel, m_bytes);
            break;
        case Kind::kRgb565:
            std::memcpy(row + column * 2, m_bytes, 2);
            break;
        case Kind::kGray:
            row[column] = m_bytes[0];
            break;
        case Kind::kBayer:
            row[column] = m_bytes[(rowIndex & 1) * 2 + (column & 1)];
            break;
        case Kind::kPackedYuv:
            std::memcpy(row + (column & ~std::int64_t{1}) * 2, m_bytes, 4);
            break;
        case Kind::kNone:
            break;
    }
}

void PixelPainter::PaintSpan(BYTE* row, std::int64_t left, std::int64_t right,
                             std::int64_t rowIndex) const {
    switch (m_kind) {
        case Kind::kBgr:
            for (std::int64_t c = left; c <= right; ++c) {
                StoreBgr(row + c * m_bytesPerPixel, m_bytes);
            }
            break;
        case Kind::kRgb565:
            for (std::int64_t c = left; c <= right; ++c) {
                std::memcpy(row + c * 2, m_bytes, 2);
            }
            break;
        case Kind::kGray:
            std::memset(row + left, m_bytes[0], static_cast<std::size_t>(right - left + 1));
            break;
        case Kind::kBayer: {
            const BYTE* cellRow = m_bytes + (rowIndex & 1) * 2;
            for (std::int64_t c = left; c <= right; ++c) {
                row[c] = cellRow[c & 1];
            }
            break;
        }
        case Kind::kPackedYuv:
            for (std::int64_t c = left & ~std::int64_t{1}; c <= right; c += 2) {
                std::memcpy(row + c * 2, m_bytes, 4);
            }
            break;
        case Kind::kNone:
            break;
    }
}

void PixelPainter::PaintWhereMaskIsZero(BYTE* row, const BYTE* mask, std::int64_t left,
                                        std::int64_t right, std::int64_t rowIndex) const {
    switch (m_kind) {
        case Kind::kBgr:
            for (std::int64_t c = left; c < right; ++c) {
                if (mask[c - left] == 0) {
                    StoreBgr(row + c * m_bytesPerPixel, m_bytes);
                }
            }
            break;
        case Kind::kRgb565:
            for (std::int64_t c = left; c < right; ++c) {
                if (mask[c - left] == 0) {
                    std::memcpy(row + c * 2, m_bytes, 2);
                }
            }
            break;
        case Kind::kGray:
            for (std::int64_t c = left; c < right; ++c) {
                if (mask[c - left] == 0) {
                    row[c] = m_bytes[0];
                }
            }
            break;
        case Kind::kBayer: {
            const BYTE* cellRow = m_bytes + (rowIndex & 1) * 2;
            for (std::int64_t c = left; c < right; ++c) {
                if (mask[c - left] == 0) {
                    row[c] = cellRow[c & 1];
                }
            }
            break;
        }
        case Kind::kPackedYuv:
            // An even column holds the first half of the pair (Y0 and its chroma), an odd one
            // the second half.
            for (std::int64_t c = left; c < right; ++c) {
                if (mask[c - left] == 0) {
                    std::memcpy(row + c * 2, m_bytes + (c & 1) * 2, 2);
                }
            }
            break;
        case Kind::kNone:
            break;
    }
}
