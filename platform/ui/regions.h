// Regions: sets of pixels made of rectangles (an ellipse is a rectangle a row, as on the
// platform). Windows take them as their shape, where WindowFromPoint sees through the parts a
// region leaves out, and device contexts draw through them.
//
// Regions live in a table of their own, apart from the GDI objects. SetWindowRgn hands the
// region to the window, after which its handle is no longer valid.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct HRGN__;
using HRGN = HRGN__*;

// Region kinds (GetRgnBox, GetWindowRgn); RGN_ERROR on failure.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// A rectangle from (left, top) up to but not including (right, bottom); swapped corners are put
// in order.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The ellipse that fits the rectangle.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN region, int x, int y);
// The bounding rectangle (empty for an empty region); answers the region kind.
int GetRgnBox(HRGN region, RECT* box);
// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
// `destination` becomes `first` combined with `second` (ignored, and may be null, for
// RGN_COPY); it may be either of them. Answers the kind of the result, RGN_ERROR with
// ERROR_INVALID_PARAMETER for another mode. Cutting a plain rectangle out (RGN_DIFF) costs the
// same however often it is done, as a page may cut thousands of holes; such a region answers
// COMPLEXREGION until GetRgnBox or another combination reads it whole.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
// Frees a region the caller still owns; FALSE for a stale handle.
BOOL DeleteRgn(HRGN region);

// Gives the window the region (window coordinates, from its top-left corner), or none for
// null; the window owns it from then on. Repaints when `redraw`. 0 with
// ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_HANDLE for a stale region.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Makes `region` a copy of the window's region; RGN_ERROR when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);
