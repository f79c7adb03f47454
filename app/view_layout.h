// Where a view's preview and scene panel go in its host window's client area.
#pragma once

#include "scenes/haldor_view.h"

// Fills the view's preview size, preview and panel rectangles (and, unless the view fits, its
// total size) from its layout fields and the output size.
//
// Fitting takes the total size from the client size the host reported and gives the preview the
// largest rectangle of the output's shape above the panel; a panel that leaves no room hides the
// preview at (-1, -1, 0, 0). Otherwise the preview takes its own size (or the output's) and the
// total size grows to hold the preview above the panel, the preview centred.
void ComputeViewRectangles(CHaldorView& view, INT outputWidth, INT outputHeight);
