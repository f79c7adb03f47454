// The shape behind a region handle, kept by value in the region table and in windows: a set of
// rectangles. Internal to the window facility.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/types.h"

struct HRGN__;
using HRGN = HRGN__*;

namespace haldor::ui {

struct RegionShape {
    // Disjoint, non-empty rectangles whose union is the region.
    std::vector<RECT> parts;
    // Rectangles still to be cut out. A page may cut thousands of holes into a window, one
    // CombineRgn each; keeping them apart makes every cut cost the same, however many came
    // before. Contains honours them; ApplyCuts folds them into the parts.
    std::vector<RECT> cuts;

    bool IsEmpty() const { return parts.empty(); }
    // Whether the pixel at (x, y) lies inside.
    bool Contains(LONG x, LONG y) const;
};

// The rectangle from (left, top) up to (right, bottom), corners put in order.
RegionShape RectangleShape(const RECT& rect);
// The pixels whose centres lie in the ellipse that fits the rectangle, one part per run of rows
// that share their width.
RegionShape EllipseShape(const RECT& rect);
// Folds the cuts into the parts.
void ApplyCuts(RegionShape& shape);
// `first` combined with `second` by a CombineRgn mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF;
// RGN_COPY ignores `second`). Both must have their cuts applied.
RegionShape CombineShapes(const RegionShape& first, const RegionShape& second, int mode);
// NULLREGION, SIMPLEREGION (one rectangle, no cuts) or COMPLEXREGION.
int KindOfShape(const RegionShape& shape);
// The smallest rectangle holding the parts; empty for an empty shape.
RECT BoundsOfShape(const RegionShape& shape);

// The shape a live region handle holds, with its cuts applied; none (ERROR_INVALID_HANDLE) for
// a stale handle. Defined with the region table.
std::optional<RegionShape> ReadRegionShape(HRGN region);

}  // namespace haldor::ui
