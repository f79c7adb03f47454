// Where a settings window opened at a screen point goes: beside the point, and inside the work
// area of the monitor that holds the point.
#pragma once

#include "platform/base/types.h"

// The settings window goes above the point instead of below it.
constexpr UINT kSettingsAbovePoint = 0x20;

// The top-left corner for a window of `window`'s size opened at (x, y): 10 pixels up and left
// of the point, or, with kSettingsAbovePoint (0x20) in `flags`, with its bottom edge 10 pixels
// below the point. When a monitor holds the point the window is then shifted into its work
// area: left when it passes the right edge, up when it passes the bottom, then right and down
// when it passes the left or top edge.
POINT FitWindowToMonitor(const RECT& window, UINT flags, INT x, INT y);
