// Region shapes as sets of disjoint rectangles, and the set operations CombineRgn offers.
#include "platform/ui/region_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/rect_math.h"
#include "platform/ui/regions.h"

namespace haldor::ui {

namespace {

bool InRect(const RECT& rect, LONG x, LONG y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// `from` minus `cut`, as up to four disjoint rectangles appended to `out`: the bands above and
// below the cut at full width, then what lies left and right of it.
void AppendDifference(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
    const RECT overlap = Intersection(from, cut);
    if (IsEmptyRect(overlap)) {
        out.push_back(from);
        return;
    }
    const RECT pieces[] = {
        {from.left, from.top, from.right, overlap.top},
        {from.left, overlap.bottom, from.right, from.bottom},
        {from.left, overlap.top, overlap.left, overlap.bottom},
        {overlap.right, overlap.top, from.right, overlap.bottom},
    };
    for (const RECT& piece : pieces) {
        if (!IsEmptyRect(piece)) {
            out.push_back(piece);
        }
    }
}

std::vector<RECT> Difference(std::vector<RECT> parts, const std::vector<RECT>& cuts) {
    std::vector<RECT> next;
    for (const RECT& cut : cuts) {
        next.clear();
        for (const RECT& part : parts) {
            AppendDifference(part, cut, next);
        }
        parts.swap(next);
    }
    return parts;
}

std::vector<RECT> Intersections(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    std::vector<RECT> out;
    for (const RECT& x : a) {
        for (const RECT& y : b) {
            const RECT overlap = Intersection(x, y);
            if (!IsEmptyRect(overlap)) {
                out.push_back(overlap);
            }
        }
    }
    return out;
}

// Parts that exactly tile their bounding rectangle become that one rectangle, so that a set
// which happens to be rectangular reports itself as simple.
void Simplify(RegionShape& shape) {
    if (shape.parts.size() < 2) {
        return;
    }
    const RECT bounds = BoundsOfShape(shape);
    std::int64_t area = 0;
    for (const RECT& part : shape.parts) {
        area += static_cast<std::int64_t>(part.right - part.left) * (part.bottom - part.top);
    }
    if (area ==
        static_cast<std::int64_t>(bounds.right - bounds.left) * (bounds.bottom - bounds.top)) {
        shape.parts.assign(1, bounds);
    }
}

bool InEllipse(const RECT& bounds, LONG x, LONG y) {
    const double radiusX = (bounds.right - bounds.left) / 2.0;
    const double radiusY = (bounds.bottom - bounds.top) / 2.0;
    const double dx = (x + 0.5 - bounds.left - radiusX) / radiusX;
    const double dy = (y + 0.5 - bounds.top - radiusY) / radiusY;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

bool RegionShape::Contains(LONG x, LONG y) const {
    const auto inside = [x, y](const RECT& rect) { return InRect(rect, x, y); };
    return std::any_of(parts.begin(), parts.end(), inside) &&
           std::none_of(cuts.begin(), cuts.end(), inside);
}

RegionShape RectangleShape(const RECT& rect) {
    const RECT ordered{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                       std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    RegionShape shape;
    if (!IsEmptyRect(ordered)) {
        shape.parts.push_back(ordered);
    }
    return shape;
}

RegionShape EllipseShape(const RECT& rect) {
    const RegionShape box = RectangleShape(rect);
    RegionShape shape;
    if (box.IsEmpty()) {
        return shape;
    }
    const RECT bounds = box.parts.front();
    const double radiusX = (bounds.right - bounds.left) / 2.0;
    const double radiusY = (bounds.bottom - bounds.top) / 2.0;
    for (LONG y = bounds.top; y < bounds.bottom; ++y) {
        const double dy = (y + 0.5 - bounds.top - radiusY) / radiusY;
        if (dy * dy > 1.0) {
            continue;
        }
        // The row's run from the circle equation, then settled pixel by pixel on the same test
        // Contains would make, so rounding can never disagree with it.
        const double half = radiusX * std::sqrt(1.0 - dy * dy);
        LONG left = std::max<LONG>(
            bounds.left, static_cast<LONG>(std::ceil(bounds.left + radiusX - half - 0.5)));
        LONG right = std::min<LONG>(
            bounds.right - 1, static_cast<LONG>(std::floor(bounds.left + radiusX + half - 0.5)));
        while (left > bounds.left && InEllipse(bounds, left - 1, y)) {
            --left;
        }
        while (left <= right && !InEllipse(bounds, left, y)) {
            ++left;
        }
        while (right < bounds.right - 1 && InEllipse(bounds, right + 1, y)) {
            ++right;
        }
        while (right >= left && !InEllipse(bounds, right, y)) {
            --right;
        }
        if (left > right) {
            continue;
        }
        RECT* last = shape.parts.empty() ? nullptr : &shape.parts.back();
        if (last && last->bottom == y && last->left == left && last->right == right + 1) {
            last->bottom = y + 1;
        } else {
            shape.parts.push_back(RECT{left, y, right + 1, y + 1});
        }
    }
    return shape;
}

void ApplyCuts(RegionShape& shape) {
    if (shape.cuts.empty()) {
        return;
    }
    shape.parts = Difference(std::move(shape.parts), shape.cuts);
    shape.cuts.clear();
    Simplify(shape);
}

RegionShape CombineShapes(const RegionShape& first, const RegionShape& second, int mode) {
    RegionShape result;
    switch (mode) {
        case RGN_AND:
            result.parts = Intersections(first.parts, second.parts);
            break;
        case RGN_OR:
            result.parts = first.parts;
            for (const RECT& part : Difference(second.parts, first.parts)) {
                result.parts.push_back(part);
            }
            break;
        case RGN_XOR:
            result.parts = Difference(first.parts, second.parts);
            for (const RECT& part : Difference(second.parts, first.parts)) {
                result.parts.push_back(part);
            }
            break;
        case RGN_DIFF:
            result.parts = Difference(first.parts, second.parts);
            break;
        default:  // RGN_COPY
            result.parts = first.parts;
            break;
    }
    Simplify(result);
    return result;
}

int KindOfShape(const RegionShape& shape) {
    if (shape.IsEmpty()) {
        return NULLREGION;
    }
    return shape.parts.size() == 1 && shape.cuts.empty() ? SIMPLEREGION : COMPLEXREGION;
}

RECT BoundsOfShape(const RegionShape& shape) {
    if (shape.parts.empty()) {
        return RECT{};
    }
    RECT bounds = shape.parts.front();
    for (const RECT& part : shape.parts) {
        bounds = RECT{std::min(bounds.left, part.left), std::min(bounds.top, part.top),
                      std::max(bounds.right, part.right), std::max(bounds.bottom, part.bottom)};
    }
    return bounds;
}

}  // namespace haldor::ui
