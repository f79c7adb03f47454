// Where the watermark goes in a frame: which of its pictures, and the rectangle it is drawn into,
// in the frame's pixels counted from its top-left corner.
#pragma once

#include <array>
#include <cstddef>

#include "platform/base/types.h"

struct WatermarkPlacement {
    std::size_t picture = 0;  // index into the sets, largest first
    RECT rect{};              // right and bottom exclusive
};

// The pictures' sizes, largest first.
using WatermarkSizes = std::array<SIZE, 5>;

// The frame loses a tenth of its width and of its height on every side; the first picture that
// fits a fifth of the frame each way is taken (the smallest when none does). An area narrower or
// lower than the picture widens to the whole frame that way. The picture sits in the area's
// bottom-right corner, at its own size when the area holds it, else scaled to fit with its
// aspect kept.
WatermarkPlacement PlaceWatermark(LONG frameWidth, LONG frameHeight, const WatermarkSizes& sizes);
