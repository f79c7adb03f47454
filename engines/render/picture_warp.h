// Children turned in 3D are drawn onto the quad their corners project to: the corners are
// divided towards the pivot with a fixed viewing distance, and each canvas pixel inside the quad
// is traced back through the projective map to a point of the picture's unit square.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "engines/render/picture_blend.h"
#include "engines/render/render_description.h"

namespace haldor::render {

// The viewer's distance from the canvas, in frame widths and heights (the units the corners
// come in): a corner at depth z is scaled by kViewingDistance / (kViewingDistance + z) about the
// pivot. Two units shows a half-turned full-frame item with a clear but moderate perspective.
constexpr double kViewingDistance = 2.0;

struct CanvasPoint {
    double x = 0;
    double y = 0;
};

// Where the picture's (0, 0), (1, 0), (1, 1) and (0, 1) land, in canvas pixels.
using PixelQuad = std::array<CanvasPoint, 4>;

// The first and one-past-last pixel whose centre lies in [from, to), clipped to 0..limit.
inline std::pair<int, int> CoveredPixels(double from, double to, int limit) {
    const double first = std::ceil(std::clamp(from - 0.5, -1.0, static_cast<double>(limit)));
    const double last = std::ceil(std::clamp(to - 0.5, -1.0, static_cast<double>(limit)));
    return {std::max(static_cast<int>(first), 0), std::min(static_cast<int>(last), limit)};
}

// The corners of `quad` seen from the viewer, placed in the frame at (left, top) of
// width × height pixels. Null when a corner is at or behind the viewer, or lands nowhere finite.
std::optional<PixelQuad> ProjectCorners(const CornerQuad& quad, double left, double top,
                                        double width, double height);

// The map from canvas pixels back to the unit square of a picture drawn onto a quad.
class QuadWarp {
public:
    // Null when the quad cannot carry a picture: no area, three corners in a line, corners out
    // of order so that its sides cross, or coordinates too large to compute with.
    static std::optional<QuadWarp> Onto(const PixelQuad& quad);

    // Columns [first, end) and rows that may hold pixels of the quad, clipped to the canvas.
    PixelRect Bounds(int canvasWidth, int canvasHeight) const;

    // The pixels of row y whose centres map inside the unit square, as [first, end) within
    // [xBegin, xEnd); first == end when none. When u and v are given, they receive the unit
    // square position of each pixel of the run, indexed from xBegin.
    std::pair<int, int> Row(int y, int xBegin, int xEnd, double* u = nullptr,
                            double* v = nullptr) const;

private:
    QuadWarp() = default;

    // Canvas (x, y, 1) times these rows gives (u, v, 1) up to a common factor.
    std::array<double, 9> m_inverse{};
    double m_minX = 0;
    double m_minY = 0;
    double m_maxX = 0;
    double m_maxY = 0;
};

// Blends a solid premultiplied colour over the pixels of the quad.
void FillQuadOver(Picture& picture, const PixelQuad& quad, std::uint32_t premultiplied);

}  // namespace haldor::render
