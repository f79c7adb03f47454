// A scroll bar's range, page and position, kept consistent. Internal to the controls.
#pragma once

#include "platform/base/types.h"
#include "platform/controls/scroll_bar_messages.h"

namespace haldor::controls {

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    UINT page = 0;
    int position = 0;
    int trackPosition = 0;

    // Applies the parts in info.fMask, then keeps page and position within the range.
    void Apply(const SCROLLINFO& info);
    // Fills the parts in info.fMask.
    void Fill(SCROLLINFO& info) const;
    // The highest position the page allows.
    int HighestPosition() const;
    int Clamp(int position) const;
};

// Checks a caller's structure: not null and of the right size, with something in fMask.
bool ValidScrollInfo(const SCROLLINFO* info);

}  // namespace haldor::controls
