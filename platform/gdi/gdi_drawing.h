// Filling and copying pixels between device contexts that hold DIB sections.
//
// Rectangles exclude their right and bottom edges. Everything is clipped to the bitmaps it
// touches, so a rectangle partly or wholly outside changes only what lies inside (or nothing).
// Filling writes B, G, R and an alpha byte of 0 into 32-bit pixels; paletted bitmaps get the
// nearest colour of their palette. A DC without pixels draws nothing and returns 0.
#pragma once

#include "platform/gdi/gdi_objects.h"

// Raster operations: only a plain copy is offered; CAPTUREBLT may be or'ed in and is ignored.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD CAPTUREBLT = 0x40000000;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

// Fills with the brush; a null brush fills nothing and succeeds.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A one-pixel border just inside the rectangle, in the brush's colour.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Outline with the selected pen, inside with the selected brush. With the null pen the filled
// area ends one pixel short on the right and at the bottom, as on the platform.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);

// As Rectangle, with each corner cut by a quarter of an ellipse `ellipseWidth` x
// `ellipseHeight` (at most the shape's size); a 0 x 0 ellipse draws a Rectangle.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight);
// Copies cx x cy pixels, converting between bit depths (32 to 32 keeps the alpha byte; other
// sources give 32-bit targets an alpha of 0). Source and target may be the same bitmap.
BOOL BitBlt(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Nearest-neighbour stretch; a negative width or height on one side mirrors the picture.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// Source-over blending, stretched like StretchBlt. With AC_SRC_ALPHA the source is 32-bit and
// premultiplied: each channel d becomes s·k + d·(1 − a·k), k = SourceConstantAlpha / 255, a the
// source alpha / 255. Without it every channel becomes s·k + d·(1 − k). Results are rounded.
BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, BLENDFUNCTION blend);
