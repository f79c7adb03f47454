// Device contexts of windows: drawing into a window's surface (window_surface.h), the whole
// window or its client area, clipped to a region. What is drawn reaches the surface when the DC
// is released (ReleaseDC), only inside the clip, and counts as one present of the surface; the
// surface grows to hold it.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/regions.h"

// GetDCEx flags. DCX_CACHE, DCX_CLIPSIBLINGS and DCX_LOCKWINDOWUPDATE have no effect here: every
// DC is made for its call, windows are not drawn over by their siblings, and nothing else
// updates a window's pixels meanwhile.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;

// A DC for the window (DCX_WINDOW: from its top-left corner, frame included) or its client area
// (from the client origin). With DCX_INTERSECTRGN drawing is clipped to `clip` (screen
// coordinates), which the DC then owns and deletes; a null or stale region leaves nothing to
// draw on. Null with ERROR_INVALID_WINDOW_HANDLE for a stale window, the region still the
// caller's.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
// The DC of the whole window, unclipped.
HDC GetWindowDC(HWND hwnd);
