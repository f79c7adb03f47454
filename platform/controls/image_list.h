// Image lists: equally sized images kept as 32-bit premultiplied pixels, added from bitmaps
// (several side by side at once) or icons, and drawn into device contexts.
//
// A mask bitmap or mask colour (ILC_MASK) makes pixels transparent; 32-bit images with alpha
// (ILC_COLOR32) keep it, and 32-bit bitmaps whose alpha is all 0 count as opaque. Handles are
// never reused: a destroyed or foreign one fails cleanly. Image lists may be used from any
// thread.
#pragma once

#include "platform/base/types.h"
#include "platform/controls/icons.h"
#include "platform/gdi/gdi_objects.h"

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x00000001;
constexpr UINT ILC_COLOR = 0x00000000;
constexpr UINT ILC_COLORDDB = 0x000000FE;
constexpr UINT ILC_COLOR4 = 0x00000004;
constexpr UINT ILC_COLOR8 = 0x00000008;
constexpr UINT ILC_COLOR16 = 0x00000010;
constexpr UINT ILC_COLOR24 = 0x00000018;
constexpr UINT ILC_COLOR32 = 0x00000020;

constexpr UINT ILD_NORMAL = 0x00000000;
constexpr UINT ILD_TRANSPARENT = 0x00000001;
constexpr UINT ILD_BLEND25 = 0x00000002;
constexpr UINT ILD_BLEND50 = 0x00000004;
constexpr UINT ILD_MASK = 0x00000010;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_SELECTED = ILD_BLEND50;

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Images of cx × cy (1 to 4096 each); `initial` and `grow` are capacity hints. Null for bad
// sizes.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds as many images as fit side by side in `image` (its width / cx, at least one) and
// answers the index of the first; -1 on failure. `mask` (may be null) is a bitmap of the same
// size whose white pixels are transparent.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, the pixels of colour `maskColor` being transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Replaces image `index` with the icon, or appends it for index -1; answers the index or -1.
// The icon is scaled to the list's size when it differs.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}
// Removes image `index`, or all for -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Draws image `index` with its top-left corner at (x, y), blended over what is there.
// ILD_MASK draws the mask instead: black where the image is opaque, white elsewhere.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
