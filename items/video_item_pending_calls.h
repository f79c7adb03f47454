// What the item's render and register code ask of parts still to come: the owner's scene refresh
// and its outline setting. Each function does what the item holds today, in one place, so that the
// day those parts come only this file changes.
#pragma once

#include "items/color_matrix.h"
#include "platform/base/hresult.h"

class CHaldorDlg;
class CVideoItem;

namespace haldor::items {

// Lets the owner redraw the scenes that hold the item after its placement text changed. The
// owner refreshes no scenes yet.
void RefreshScenesHoldingItem(CVideoItem& item);
// Whether the owner draws item outlines hidden. The owner has no such setting yet: false.
bool AreOutlinesHidden(const CHaldorDlg* owner);

}  // namespace haldor::items
