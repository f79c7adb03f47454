// For tests of generated pictures: how far a frame is from the picture its description gives.
#pragma once

#include <cstddef>
#include <vector>

#include "engines/mediagraph/generated_frame.h"

namespace haldor::mediagraph::testing {

// The pixels of a BGRA frame that differ from `colour` with the test pattern's box at `box`
// (an empty box for a plain colour), or are not opaque; every pixel when the size is wrong.
inline std::size_t PixelsOffPattern(const std::vector<BYTE>& pixels, LONG width, LONG height,
                                    COLORREF colour, const PatternBox& box) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() != count * 4) {
        return count;
    }
    const COLORREF boxColour = TestPatternBoxColour(colour);
    std::size_t wrong = 0;
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const BYTE* pixel = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const COLORREF actual =
                static_cast<COLORREF>(pixel[2] | (pixel[1] << 8) | (pixel[0] << 16));
            wrong += actual != (inBox ? boxColour : colour) || pixel[3] != 0xFF ? 1 : 0;
        }
    }
    return wrong;
}

}  // namespace haldor::mediagraph::testing
