// What the item's register code asks of item parts still to come: the render description and the
// owner's scene refresh. Each function does what the item holds today, in one place, so that the
// day those parts come only this file changes.
#pragma once

#include "items/color_matrix.h"
#include "platform/base/hresult.h"

class CVideoItem;

namespace haldor::items {

// Rebuilds the item's placement text, passes and own engine object from scratch. The render
// description does not exist yet: nothing is rebuilt and the answer is S_OK.
HRESULT RecomposeRenderObject(CVideoItem& item);
// Lets the owner redraw the scenes that hold the item after its placement text changed. The
// owner refreshes no scenes yet.
void RefreshScenesHoldingItem(CVideoItem& item);

}  // namespace haldor::items
