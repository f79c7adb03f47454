// Invalid windows and WM_PAINT. A window with an update region gets WM_PAINT once nothing else
// waits in its thread's queue, again and again until it is validated (BeginPaint validates, and
// so does DefWindowProcW). The update region is kept as one bounding rectangle.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/ui_messages.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Adds `rect` (client coordinates; null for the whole client area) to the update region.
// `erase` asks BeginPaint to send WM_ERASEBKGND. Invalidating a hidden or empty area still marks
// the window, as the callers count on the WM_PAINT that follows.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Removes `rect` from the update region; null, or a rectangle covering all of it, empties it.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The update region's bounding rectangle; FALSE when it is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);
// Starts painting: fills `paint` with the region to paint and a device context, sends
// WM_ERASEBKGND when an erase was asked for, and validates the window. Null on failure.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
