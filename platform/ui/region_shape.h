// The shape behind a region handle, kept by value in the region table and in windows. Internal
// to the window facility.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace haldor::ui {

struct RegionShape {
    RECT bounds{};
    bool ellipse = false;
    // Rectangles cut out of the shape (CombineRgn with RGN_DIFF).
    std::vector<RECT> holes;

    bool IsEmpty() const { return bounds.right <= bounds.left || bounds.bottom <= bounds.top; }
    // Whether the pixel at (x, y) lies inside: its centre, for the ellipse.
    bool Contains(LONG x, LONG y) const;
};

}  // namespace haldor::ui
