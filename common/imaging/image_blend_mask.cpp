// Painting a colour through a coverage mask.

#include <algorithm>
#include <cstdint>

#include "common/imaging/image_drawing.h"
#include "common/imaging/image_format.h"
#include "common/imaging/pixel_painter.h"

void CImageDrawing::BlendMask(const CImageDrawing* mask, int x, int y, COLORREF color) {
    if (!mask || mask->m_header.biCompression != kFourccGray || mask->m_header.biBitCount != 8 ||
        !mask->m_pixels || !m_pixels) {
        return;
    }
    const PixelPainter painter(*this, color);
    if (!painter.Paints()) {
        return;
    }
    // Mask pixel (mx, my) lies on view pixel (x + mx, y + my).
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{x} + mask->m_header.biWidth, m_header.biWidth);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{y} + mask->m_header.biHeight, m_header.biHeight);
    for (std::int64_t row = top; row < bottom; ++row) {
        const BYTE* maskBytes = mask->m_pixels + (row - y) * mask->m_stride + (left - x);
        painter.PaintWhereMaskIsZero(m_pixels + row * m_stride, maskBytes, left, right, row);
    }
}
