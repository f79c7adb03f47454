// How an HTML dialog's window flag word shapes its window: the style bits it removes and adds,
// applied once before the window is routed through the dialog.
#pragma once

#include "platform/base/types.h"

struct HtmlDialogStyleChange {
    DWORD removeStyle = 0;
    DWORD addStyle = 0;
    DWORD removeExStyle = 0;
    DWORD addExStyle = 0;
    bool operator==(const HtmlDialogStyleChange&) const = default;
};

// 0x1 a border (only without 0x2), 0x2 a caption, 0x4 a sizing frame, 0x8 and 0x10 the minimize
// and maximize boxes, 0x20 a taskbar button (the three take away the tool-window look), 0x40 a
// child window (no popup, caption, system menu, sizing frame or boxes), 0x80 a window the mouse
// passes through. Other bits leave the styles alone. The removal comes first: what the flags
// add stays.
HtmlDialogStyleChange HtmlDialogStyleChangeForFlags(DWORD flags);
