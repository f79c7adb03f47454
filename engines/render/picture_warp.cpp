#include "engines/render/picture_warp.h"

#include <limits>

namespace haldor::render {
namespace {

bool AllFinite(const double* values, std::size_t count) {
    return std::all_of(values, values + count, [](double value) { return std::isfinite(value); });
}

// Corners in order around a convex shape turn the same way at each corner, never straight.
bool StrictlyConvex(const PixelQuad& quad) {
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const CanvasPoint& a = quad[i];
        const CanvasPoint& b = quad[(i + 1) % 4];
        const CanvasPoint& c = quad[(i + 2) % 4];
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (!std::isfinite(turn)) {
            return false;
        }
        positive += turn > 0;
        negative += turn < 0;
    }
    return positive == 4 || negative == 4;
}

// Just below 1, so that a position rounded onto the far edge stays inside the square.
constexpr double kBelowOne = 1.0 - std::numeric_limits<double>::epsilon();

}  // namespace

std::optional<PixelQuad> ProjectCorners(const CornerQuad& quad, double left, double top,
                                        double width, double height) {
    PixelQuad projected;
    for (std::size_t i = 0; i < 4; ++i) {
        const double x = quad.corners[3 * i];
        const double y = quad.corners[3 * i + 1];
        const double depth = kViewingDistance + quad.corners[3 * i + 2];
        if (!(depth > 0)) {
            return std::nullopt;
        }
        const double scale = kViewingDistance / depth;
        projected[i] = {left + (quad.pivotX + (x - quad.pivotX) * scale) * width,
                        top + (quad.pivotY + (y - quad.pivotY) * scale) * height};
        if (!std::isfinite(projected[i].x) || !std::isfinite(projected[i].y)) {
            return std::nullopt;
        }
    }
    return projected;
}

std::optional<QuadWarp> QuadWarp::Onto(const PixelQuad& quad) {
    if (!StrictlyConvex(quad)) {
        return std::nullopt;
    }
    // The projective map of the unit square onto the quad, (u, v) -> (a u + b v + c,
    // d u + e v + f) / (g u + h v + 1); for a parallelogram g and h are 0.
    const auto [x0, y0] = quad[0];
    const auto [x1, y1] = quad[1];
    const auto [x2, y2] = quad[2];
    const auto [x3, y3] = quad[3];
    const double sx = x0 - x1 + x2 - x3;
    const double sy = y0 - y1 + y2 - y3;
    const double dx1 = x1 - x2;
    const double dx2 = x3 - x2;
    const double dy1 = y1 - y2;
    const double dy2 = y3 - y2;
    const double denominator = dx1 * dy2 - dx2 * dy1;  // not 0: corners 1, 2, 3 are not in line
    const double g = (sx * dy2 - dx2 * sy) / denominator;
    const double h = (dx1 * sy - sx * dy1) / denominator;
    const double a = x1 - x0 + g * x1;
    const double b = x3 - x0 + h * x3;
    const double c = x0;
    const double d = y1 - y0 + g * y1;
    const double e = y3 - y0 + h * y3;
    const double f = y0;
    // Its inverse up to scale (the adjugate); the scale cancels in the division by w.
    QuadWarp warp;
    warp.m_inverse = {e - f * h,     c * h - b,     b * f - c * e,  //
                      f * g - d,     a - c * g,     c * d - a * f,  //
                      d * h - e * g, b * g - a * h, a * e - b * d};
    if (!AllFinite(warp.m_inverse.data(), warp.m_inverse.size())) {
        return std::nullopt;
    }
    warp.m_minX = std::min({x0, x1, x2, x3});
    warp.m_maxX = std::max({x0, x1, x2, x3});
    warp.m_minY = std::min({y0, y1, y2, y3});
    warp.m_maxY = std::max({y0, y1, y2, y3});
    return warp;
}

PixelRect QuadWarp::Bounds(int canvasWidth, int canvasHeight) const {
    // One past the far corner: a centre exactly on it may still map onto the square's near edge.
    const auto [left, right] = CoveredPixels(m_minX, m_maxX + 1, canvasWidth);
    const auto [top, bottom] = CoveredPixels(m_minY, m_maxY + 1, canvasHeight);
    return {left, top, right, bottom};
}

std::pair<int, int> QuadWarp::Row(int y, int xBegin, int xEnd, double* u, double* v) const {
    const auto& m = m_inverse;
    const double centreY = y + 0.5;
    const double uRow = m[1] * centreY + m[2];
    const double vRow = m[4] * centreY + m[5];
    const double wRow = m[7] * centreY + m[8];
    int first = xEnd;
    int end = xEnd;
    for (int x = xBegin; x < xEnd; ++x) {
        const double centreX = x + 0.5;
        const double w = m[6] * centreX + wRow;
        const double pu = (m[0] * centreX + uRow) / w;
        const double pv = (m[3] * centreX + vRow) / w;
        if (u != nullptr) {
            u[x - xBegin] = pu;
            v[x - xBegin] = pv;
        }
        // Written so that NaN (w = 0) counts as outside.
        if (pu >= 0 && pu < 1 && pv >= 0 && pv < 1) {
            first = std::min(first, x);
            end = x + 1;
        }
    }
    if (first >= end) {
        return {xEnd, xEnd};
    }
    if (u != nullptr) {
        // A convex quad meets a row in one run; a pixel inside it that rounding put a hair
        // outside the square takes the nearest edge.
        for (int x = first; x < end; ++x) {
            const double pu = u[x - xBegin];
            const double pv = v[x - xBegin];
            u[x - xBegin] = std::isfinite(pu) ? std::clamp(pu, 0.0, kBelowOne) : 0.0;
            v[x - xBegin] = std::isfinite(pv) ? std::clamp(pv, 0.0, kBelowOne) : 0.0;
        }
    }
    return {first, end};
}

void FillQuadOver(Picture& picture, const PixelQuad& quad, std::uint32_t premultiplied) {
    const auto warp = QuadWarp::Onto(quad);
    if (!warp || picture.Empty()) {
        return;
    }
    const PixelRect bounds = warp->Bounds(picture.width, picture.height);
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const auto [first, end] = warp->Row(y, bounds.left, bounds.right);
        if (first < end) {
            FillRectOver(picture, {first, y, end, y + 1}, premultiplied);
        }
    }
}

}  // namespace haldor::render
