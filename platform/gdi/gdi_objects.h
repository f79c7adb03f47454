// GDI objects and device contexts: DIB sections, brushes, pens, stock objects, memory and
// display device contexts, and the state a device context keeps for drawing.
//
// Objects live in a handle table of their own; a stale or foreign handle fails cleanly with
// ERROR_INVALID_HANDLE. Every bitmap is a DIB section in process memory. The display is a
// simulated 96-DPI screen of 1920 x 1080 (gdi_testing.h changes it) that has no pixels of its
// own here: a display DC, like a memory DC still holding its default bitmap, measures text but
// draws nothing and reports failure.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/bitmap_layout.h"

// A GDI object of any kind; specific handles convert to it, and back with static_cast.
using HGDIOBJ = void*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HDC__;
using HDC = HDC__*;
// Windows belong to the window facility; GetDC(nullptr) here names the whole screen.
struct HWND__;
using HWND = HWND__*;

// GetObjectType and GetCurrentObject kinds.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

// GetStockObject indices.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles. Wider pens stay inside the figure, as PS_INSIDEFRAME pens do.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// GetDeviceCaps indices.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Bitmaps. A DIB section of 1, 8, 24 or 32 bits per pixel (BI_RGB; BI_BITFIELDS for 32 bits
// with the standard B, G, R order, whose masks are not read), zero-filled, rows
// ((width x bits + 31) / 32) x 4 bytes apart; 1- and 8-bit ones take their colour table from
// pbmi (biClrUsed entries, all of them when 0). Width and |height| are capped at 16384.
// hSection must be null. *ppvBits (when given) receives the pixels: the bottom row first for a
// positive height, the top row first for a negative one.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
// Fills a BITMAP (cb >= 32) or, for a DIB section and cb >= 104, a DIBSECTION; LOGFONTW for a
// font; LOGBRUSH and LOGPEN are not offered. Returns the bytes written, or the size needed when
// pv is null; 0 on failure.
int GetObjectW(HGDIOBJ h, int cb, LPVOID pv);
inline int GetObject(HGDIOBJ h, int cb, LPVOID pv) {
    return GetObjectW(h, cb, pv);
}
DWORD GetObjectType(HGDIOBJ h);
// Refused (FALSE) while the object is selected into a device context; stock objects stay.
BOOL DeleteObject(HGDIOBJ h);
HGDIOBJ GetStockObject(int index);

// System colours, as a fresh installation of the platform has them.
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
// The colour of a system colour index; 0 (black) for an index not kept here.
COLORREF GetSysColor(int index);

HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);

// Device contexts. A new DC holds a 1 x 1 default bitmap without pixels, the system font, a
// white brush, a black pen, black text on an opaque white background.
HDC CreateCompatibleDC(HDC hdc);
// Only the display: driver "DISPLAY", or a null driver with device "DISPLAY".
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
inline HDC CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode) {
    return CreateDCW(driver, device, port, devmode);
}
BOOL DeleteDC(HDC hdc);
// A display DC for a null window; windows are not known to this layer, so others fail.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

// Returns the object of the same kind that was selected before, or null on failure. A bitmap
// can be selected into one memory DC at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// Each returns the previous value; CLR_INVALID (colours) or 0 (mode) on failure.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);

// Drawing is never batched here; kept for callers that flush before reading pixels.
BOOL GdiFlush();
