// Cutting holes into a window that a page lays out, so that what the page draws behind it shows
// through.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

// Gives `window` its own rectangle minus the rectangles of `cutOut` as region: '|'-separated
// rectangles, each "left,top,right,bottom" in window coordinates, numbers read as the C runtime's
// wcstol reads decimals. A piece with fewer than four numbers is skipped; rectangles after the
// first 1024 are ignored. When no rectangle is
// left to cut the window's region is removed.
void CutWindowRegion(HWND window, const CString& cutOut);
