// Lines, rectangles and filled polygons. They work in 16.16 fixed point: an integer coordinate
// c is c × 65536, and a fixed-point coordinate v lies in pixel (v + 32768) >> 16, so the centre
// of pixel row k is k × 65536 + 32768. The arithmetic runs in 64 bits so that points far
// outside the view neither overflow nor cost time: only steps and rows inside the view are
// walked.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "common/imaging/image_drawing.h"
#include "common/imaging/pixel_painter.h"

namespace {

constexpr std::int64_t kOne = 65536;
constexpr std::int64_t kHalf = 32768;
// Integer coordinates and line widths are clamped to this many pixels, which keeps every
// product below within 64 bits (the edge intercept uses 128).
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 20;

struct FixedPoint {
    std::int64_t x;
    std::int64_t y;
};

std::int64_t PixelOf(std::int64_t fixed) {
    return (fixed + kHalf) >> 16;
}

std::int64_t ClampCoordinate(std::int64_t pixels) {
    return std::clamp(pixels, -kCoordinateLimit, kCoordinateLimit);
}

FixedPoint FixedFromPixels(std::int64_t x, std::int64_t y) {
    return {ClampCoordinate(x) * kOne, ClampCoordinate(y) * kOne};
}

// Follows one side of a polygon downwards from its top vertex, an edge at a time.
class EdgeWalker {
public:
    EdgeWalker(const FixedPoint* points, int count, int start, int direction)
        : m_points(points), m_count(count), m_index(start), m_direction(direction) {}

    // Makes the walker's edge one that spans scan line y (start.y <= y <= end.y), taking the
    // next edges in its direction as needed. False when no edge of the outline spans y.
    bool Follow(std::int64_t y) {
        if (m_hasEdge) {
            if (Spans(y)) {
                return true;
            }
            m_index = Next(m_index);
        }
        for (int tries = 0; tries < m_count; ++tries, m_index = Next(m_index)) {
            if (Spans(y)) {
                Take(y);
                return true;
            }
        }
        return false;
    }

    void StepToNextScanLine() { m_x += m_step; }
    std::int64_t X() const { return m_x; }

private:
    int Next(int index) const { return (index + m_direction + m_count) % m_count; }
    const FixedPoint& Start() const { return m_points[m_index]; }
    const FixedPoint& End() const { return m_points[Next(m_index)]; }
    bool Spans(std::int64_t y) const { return Start().y <= y && y <= End().y; }

    void Take(std::int64_t y) {
        m_hasEdge = true;
        const std::int64_t dx = End().x - Start().x;
        const std::int64_t dy = End().y - Start().y;
        if (dy == 0) {
            // A level edge lies on this scan line only; it has no slope to follow.
            m_x = Start().x;
            m_step = 0;
            return;
        }
        m_x =
            Start().x + static_cast<std::int64_t>(static_cast<__int128>(dx) * (y - Start().y) / dy);
        m_step = dx * kOne / dy;
    }

    const FixedPoint* m_points;
    int m_count;
    int m_index;
    int m_direction;
    bool m_hasEdge = false;
    std::int64_t m_x = 0;
    std::int64_t m_step = 0;
};

// Draws on one view in one colour.
class Rasterizer {
public:
    Rasterizer(const CImageDrawing& view, COLORREF color)
        : m_painter(view, color),
          m_pixels(view.GetPixels()),
          m_stride(view.GetStride()),
          m_width(view.GetHeader().biWidth),
          m_height(view.GetHeader().biHeight) {}

    bool CanDraw() const { return m_pixels && m_painter.Paints(); }

    void Line(FixedPoint from, FixedPoint to) const {
        const std::int64_t dx = to.x - from.x;
        const std::int64_t dy = to.y - from.y;
        std::int64_t xStep = 0;
        std::int64_t yStep = 0;
        std::int64_t steps = 1;
        std::int64_t first = 0;
        std::int64_t last = 0;
        if (dx != 0 || dy != 0) {
            const bool xMajor = std::llabs(dx) > std::llabs(dy);
            const std::int64_t major = xMajor ? dx : dy;
            const std::int64_t minor = xMajor ? dy : dx;
            const std::int64_t majorStep = major > 0 ? kOne : -kOne;
            const std::int64_t minorStep = minor * kOne / std::llabs(major);
            xStep = xMajor ? majorStep : minorStep;
            yStep = xMajor ? minorStep : majorStep;
            steps = (std::llabs(major) >> 16) + 1;
            last = steps - 1;
            // The major coordinate moves a whole pixel per step: keep the steps inside the view.
            const std::int64_t startPixel = PixelOf(xMajor ? from.x : from.y);
            const std::int64_t extent = xMajor ? m_width : m_height;
            if (major > 0) {
                first = std::max(first, -startPixel);
                last = std::min(last, extent - 1 - startPixel);
            } else {
                first = std::max(first, startPixel - (extent - 1));
                last = std::min(last, startPixel);
            }
        }
        for (std::int64_t k = first; k <= last; ++k) {
            const std::int64_t column = PixelOf(from.x + k * xStep);
            const std::int64_t row = PixelOf(from.y + k * yStep);
            if (column >= 0 && column < m_width && row >= 0 && row < m_height) {
                m_painter.PaintPixel(Row(row), column, row);
            }
        }
    }

    void Polygon(const FixedPoint* points, int count) const {
        if (count < 3) {
            return;
        }
        Line(points[count - 1], points[0]);
        for (int i = 0; i + 1 < count; ++i) {
            Line(points[i], points[i + 1]);
        }

        int top = 0;
        std::int64_t bottomY = points[0].y;
        for (int i = 1; i < count; ++i) {
            if (points[i].y < points[top].y) {
                top = i;
            }
            bottomY = std::max(bottomY, points[i].y);
        }
        // Scan lines run through row centres strictly inside the polygon's height. The interior
        // is filled only where that height spans at least two of them.
        const std::int64_t firstRow = ((points[top].y - kHalf) >> 16) + 1;
        const std::int64_t lastRow = -((kHalf - bottomY) >> 16) - 1;
        if (firstRow >= lastRow) {
            return;
        }
        EdgeWalker backward(points, count, top, -1);
        EdgeWalker forward(points, count, top, +1);
        for (std::int64_t row = std::max<std::int64_t>(firstRow, 0),
                          end = std::min<std::int64_t>(lastRow, m_height - 1);
             row <= end; ++row) {
            const std::int64_t y = row * kOne + kHalf;
            if (!backward.Follow(y) || !forward.Follow(y)) {
                return;
            }
            const std::int64_t left =
                std::max<std::int64_t>(PixelOf(std::min(backward.X(), forward.X())), 0);
            const std::int64_t right =
                std::min<std::int64_t>(PixelOf(std::max(backward.X(), forward.X())), m_width - 1);
            if (left <= right) {
                m_painter.PaintSpan(Row(row), left, right, row);
            }
            backward.StepToNextScanLine();
            forward.StepToNextScanLine();
        }
    }

private:
    BYTE* Row(std::int64_t row) const { return m_pixels + row * m_stride; }

    PixelPainter m_painter;
    BYTE* m_pixels;
    std::int64_t m_stride;
    std::int64_t m_width;
    std::int64_t m_height;
};

}  // namespace

void CImageDrawing::DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int width) {
    const Rasterizer rasterizer(*this, color);
    if (!rasterizer.CanDraw()) {
        return;
    }
    const FixedPoint from = FixedFromPixels(x1, y1);
    const FixedPoint to = FixedFromPixels(x2, y2);
    if (width <= 1) {
        rasterizer.Line(from, to);
        return;
    }
    // Offsets of the thick line's sides, half the width across the segment, in 16.16 units.
    const double across = static_cast<double>(from.x - to.x) / kOne;
    const double along = static_cast<double>(to.y - from.y) / kOne;
    const double length = std::sqrt(across * across + along * along);
    std::int64_t ox = 0;
    std::int64_t oy = 0;
    if (length * length > 2.220446049250313e-16) {
        const double k = (1.0 / length) * (static_cast<double>(ClampCoordinate(width)) * 32768.0);
        ox = static_cast<std::int64_t>(k * along + 0.5);
        oy = static_cast<std::int64_t>(k * across + 0.5);
    }
    const FixedPoint corners[4] = {{from.x + ox, from.y + oy},
                                   {from.x - ox, from.y - oy},
                                   {to.x - ox, to.y - oy},
                                   {to.x + ox, to.y + oy}};
    rasterizer.Polygon(corners, 4);
}

void CImageDrawing::DrawRect(int left, int top, int right, int bottom, COLORREF color, int width) {
    DrawLine(left, top, right, top, color, width);
    DrawLine(left, top, left, bottom, color, width);
    DrawLine(right, top, right, bottom, color, width);
    DrawLine(left, bottom, right, bottom, color, width);
}

void CImageDrawing::FillRect(int left, int top, int right, int bottom, COLORREF color) {
    const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    FillPolygon(corners, 4, color);
}

namespace {

// Converts points into 16.16 with `convert`; an empty result when the copy cannot be made.
template <typename Convert>
std::vector<FixedPoint> ConvertPoints(const POINT* points, int count, Convert convert) {
    std::vector<FixedPoint> fixed;
    try {
        fixed.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return fixed;
    }
    for (int i = 0; i < count; ++i) {
        fixed.push_back(convert(points[i]));
    }
    return fixed;
}

}  // namespace

void CImageDrawing::FillPolygon(const POINT* points, int count, COLORREF color) {
    const Rasterizer rasterizer(*this, color);
    if (!points || count < 3 || !rasterizer.CanDraw()) {
        return;
    }
    const std::vector<FixedPoint> fixed =
        ConvertPoints(points, count, [](const POINT& p) { return FixedFromPixels(p.x, p.y); });
    rasterizer.Polygon(fixed.data(), static_cast<int>(fixed.size()));
}

void CImageDrawing::DrawLineFixed(int x1, int y1, int x2, int y2, COLORREF color) {
    const Rasterizer rasterizer(*this, color);
    if (rasterizer.CanDraw()) {
        rasterizer.Line({x1, y1}, {x2, y2});
    }
}

void CImageDrawing::FillPolygonFixed(const POINT* points, int count, COLORREF color) {
    const Rasterizer rasterizer(*this, color);
    if (!points || count < 3 || !rasterizer.CanDraw()) {
        return;
    }
    const std::vector<FixedPoint> fixed = ConvertPoints(points, count, [](const POINT& p) {
        return FixedPoint{p.x, p.y};
    });
    rasterizer.Polygon(fixed.data(), static_cast<int>(fixed.size()));
}
