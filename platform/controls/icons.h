// Icons: a colour bitmap with a transparency mask, made from bitmaps, and drawn into device
// contexts, as are the system cursors' pictures (platform/ui/cursors.h). What the image lists,
// owner-drawn buttons and drawn cursors need.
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

// New bitmaps the caller deletes, a 32-bit colour bitmap of the picture with its alpha (not
// premultiplied) and a 1-bit mask, white where it is transparent, with the hot spot: an icon's
// centre (fIcon TRUE) or a cursor's own (fIcon FALSE), a system cursor's or a module's. FALSE with
// ERROR_INVALID_PARAMETER for a null structure and ERROR_INVALID_CURSOR_HANDLE for any other
// handle.
BOOL GetIconInfo(HICON icon, ICONINFO* info);

// DrawIconEx flags.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// Blends the icon or system cursor over the DC's pixels with its top-left corner at (x, y),
// scaled to cx x cy (a 0 takes its own size). The animation step and the background brush are
// not used: pictures here have one frame. FALSE for a handle that is neither, or a DC without
// pixels.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH brush,
                UINT flags);

// DrawState kinds and effects. Only icons are drawn here.
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_DISABLED = 0x0020;
using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);

// DST_ICON: draws the icon `data` (an HICON) at (x, y), at its own size when cx or cy is 0.
// With DSS_DISABLED it is embossed as the platform shows disabled pictures: the icon's shape in
// COLOR_BTNHIGHLIGHT one pixel down and right, under it in COLOR_BTNSHADOW. FALSE for another
// kind, a handle that is no icon or a DC without pixels.
BOOL DrawStateW(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM dataSize, int x,
                int y, int cx, int cy, UINT flags);
inline BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM dataSize,
                      int x, int y, int cx, int cy, UINT flags) {
    return DrawStateW(hdc, brush, proc, data, dataSize, x, y, cx, cy, flags);
}
