// Icons: a colour bitmap with a transparency mask, made from bitmaps. What the image lists
// and owner-drawn buttons need; there are no icon files or resources here. Cursors have no
// pictures (platform/ui/cursors.h), only their hot spots.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/window_classes.h"

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// Copies the bitmaps: the colour bitmap's pixels, transparent where the mask is white (a
// 32-bit colour bitmap with alpha keeps it). Null with ERROR_INVALID_PARAMETER for a null
// structure, a missing colour bitmap or a mask of another size.
HICON CreateIconIndirect(const ICONINFO* info);
// FALSE with ERROR_INVALID_HANDLE (6) for a destroyed or foreign icon.
BOOL DestroyIcon(HICON icon);

constexpr DWORD ERROR_INVALID_CURSOR_HANDLE = 1402;

// The hot spot of a system cursor (fIcon FALSE). A cursor has no picture here, so both bitmaps
// are null: the caller's deleting them, as it must on the platform, does nothing. FALSE with
// ERROR_INVALID_PARAMETER for a null structure and ERROR_INVALID_CURSOR_HANDLE for any handle
// that is no system cursor.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
