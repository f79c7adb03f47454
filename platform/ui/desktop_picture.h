// The simulated screen's pixels, for screen grabs: each monitor shows a desktop picture (tests
// set it through ui_testing.h; a plain kDesktopColour otherwise) under the surfaces
// (window_surface.h) of the visible top-level windows, stacked in z-order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace haldor::ui {

// The colour of a desktop without a picture, as a BGRA pixel.
constexpr uint32_t kDesktopColour = 0xFF3A6EA5;

// The pixels of `area` (screen coordinates) in top-down rows, 0 where no monitor is. False for
// an empty area or one wider or taller than 16384.
bool GrabScreen(const RECT& area, std::vector<uint32_t>* pixels);

}  // namespace haldor::ui
