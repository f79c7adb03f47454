// CImageDrawing: the software raster. A view of a rectangle of pixels in one of the formats of
// image_format.h, over memory somebody else owns (a video frame, a DIB section, another view)
// or over storage of its own, with the operations that compose and draw on it.
//
// The pixel pointer addresses the top row; the signed stride leads from a row to the one below
// it (negative when rows lie bottom-up in memory). The height in the header is never negative.
// Colours are COLORREF values, 0x00BBGGRR.
#pragma once

#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

class CImageDrawing {
public:
    CImageDrawing();
    CImageDrawing(const CImageDrawing&) = delete;
    CImageDrawing& operator=(const CImageDrawing&) = delete;

    // The virtual operations keep this slot order.
    virtual ~CImageDrawing();

    // A view of `rect` (right and bottom exclusive; null for all) of `source`, sharing its
    // memory. A rectangle outside the source leaves this view empty. Packed YUV rectangles are
    // moved to even columns and `rect` receives the rounded values. Bayer colour order follows
    // the rectangle's origin.
    virtual void AttachSubView(const CImageDrawing* source, RECT* rect);
    // A view of `pixels` (top row first) described by `header`, or, with null pixels, of zeroed
    // storage of its own. A stride of 0 takes the format's default; a stride too short for the
    // format, or an image beyond the size limits, leaves the view empty.
    virtual void Attach(BYTE* pixels, const BITMAPINFOHEADER* header, LONG stride);
    // Empties the view; owned storage keeps its capacity.
    virtual void Reset();
    // Views a .bmp file read into owned storage. E_FAIL for a file that cannot be read or is not
    // a bitmap this view can describe; E_OUTOFMEMORY.
    virtual HRESULT LoadBmp(LPCWSTR path);
    // Writes the view as a bottom-up .bmp file. E_POINTER, E_INVALIDARG when the file cannot be
    // created, E_FAIL when a write falls short.
    virtual HRESULT SaveBmp(LPCWSTR path);
    // Copies the pixels into owned storage with rows the padded row length apart, bottom-up in
    // memory when asked. E_UNEXPECTED without pixels, E_OUTOFMEMORY.
    virtual HRESULT MakeOwnCopy(BOOL bottomUp);
    // A DIB section holding the image, owned by the caller; `bits` (optional) receives its
    // pixel memory. E_UNEXPECTED without pixels, E_FAIL when the section cannot be made.
    virtual HRESULT CreateDib(HDC dc, HBITMAP* bitmap, void** bits);
    // The phase of a Bayer mosaic: bit 0 from `first`, bit 1 from `second`.
    virtual void SetColorOrder(int first, int second);
    virtual void GetColorOrder(int* first, int* second) const;

    // Drawing. Lines, rectangles and polygons take integer pixel positions; coordinates beyond
    // +/-2^20 pixels are clamped there.
    virtual void DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int width);
    virtual void DrawRect(int left, int top, int right, int bottom, COLORREF color, int width);
    virtual void FillRect(int left, int top, int right, int bottom, COLORREF color);
    virtual void FillPolygon(const POINT* points, int count, COLORREF color);
    // Paints `color` where a "GRAY" mask placed at (x, y) holds 0.
    virtual void BlendMask(const CImageDrawing* mask, int x, int y, COLORREF color);
    // Draws text with the font, unsmoothed, with an optional one-pixel outline (outlineColor
    // 0xFFFFFFFF for none). With DT_CALCRECT in `format` it only measures into `outRect`.
    virtual void DrawText(LPCWSTR text, int x, int y, COLORREF textColor, HFONT font, UINT format,
                          RECT* outRect, COLORREF outlineColor);
    // Copies `source` to (x, y), converting between RGB depths or between packed YUV orders;
    // with a "GRAY" mask of the source's size, only where the mask is not 0. S_FALSE when
    // nothing overlaps, E_POINTER, E_INVALIDARG for formats that cannot be combined.
    virtual HRESULT Blit(const CImageDrawing* source, int x, int y, const CImageDrawing* mask);
    // Stretches a 32-bit source over the whole view (nearest neighbour) at an opacity, weighted
    // by the source's alpha when asked. S_OK, E_POINTER, E_INVALIDARG, E_OUTOFMEMORY.
    virtual HRESULT BlitScaled(const CImageDrawing* source, double opacity, BOOL useSourceAlpha);

    // The 2 x 2 Bayer cell of a colour under this view's colour order: entry
    // (row & 1) * 2 + (column & 1) belongs to a pixel.
    void PackColor(BYTE cell[4], COLORREF color) const;
    // The pixel pair of a colour in a "YUY2" (Y, U, Y, V) or "UYVY" (U, Y, V, Y) view; nothing
    // for other formats.
    void PackColorYuv(BYTE pair[4], COLORREF color) const;
    // A one-pixel line between 16.16 fixed-point end points.
    void DrawLineFixed(int x1, int y1, int x2, int y2, COLORREF color);
    // A filled polygon with 16.16 fixed-point corners.
    void FillPolygonFixed(const POINT* points, int count, COLORREF color);

    const BITMAPINFOHEADER& GetHeader() const { return m_header; }
    BYTE* GetPixels() const { return m_pixels; }
    LONG GetStride() const { return m_stride; }

private:
    BITMAPINFOHEADER m_header;
    BYTE* m_pixels;
    LONG m_stride;
    std::vector<BYTE> m_storage;
    UINT m_colorOrder;
};
