// The picture a graph generates when it has no pictures to decode: a simulated medium's colour,
// or a capture device's test pattern. The test pattern is the device's colour with a box that
// sweeps to and fro along the lowest quarter of the picture, its place following the stream
// time, so that what a camera shows moves as a real one would. The upper three quarters always
// show the colour alone: that is where a reader checks which device it sees.
#pragma once

#include <vector>

#include "platform/dshow/media_type.h"

namespace haldor::mediagraph {

// One sweep of the box across the picture and back, in 100-ns units.
inline constexpr REFERENCE_TIME kTestPatternSweep = 40'000'000;

struct PatternBox {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const PatternBox&) const = default;
};

// Where the box of a width × height test pattern lies at `time`: a square as high as a quarter
// of the picture (at least one pixel, at most the width), at the bottom edge, at the left edge
// at time 0 and at the right edge half a sweep later. Empty for a picture of no size.
PatternBox TestPatternBoxAt(LONG width, LONG height, REFERENCE_TIME time);

// The box's colour on a background: white on a dark one, black on a light one.
COLORREF TestPatternBoxColour(COLORREF background);

// One generated frame, kept between frame periods: a change of size, colour or kind paints it
// anew; a moving box repaints only where the box was and where it is now.
class GeneratedFrame {
public:
    // The frame for `time`: BGRA, top-down, opaque. `moving` chooses the test pattern over a
    // plain colour.
    const std::vector<BYTE>& Paint(LONG width, LONG height, COLORREF colour, bool moving,
                                   REFERENCE_TIME time);

private:
    void Fill(const PatternBox& box, COLORREF colour);

    LONG m_width = 0;
    LONG m_height = 0;
    COLORREF m_colour = 0;
    bool m_moving = false;
    PatternBox m_box;  // where the box is drawn now; empty when none is
    std::vector<BYTE> m_pixels;
};

}  // namespace haldor::mediagraph
