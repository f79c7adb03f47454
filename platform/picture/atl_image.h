// CImage: a picture held in a DIB section, made from a GDI+ bitmap, that draws itself into a
// device context. Pictures with transparency are kept at 32 bits with their alpha channel (not
// premultiplied, as the conversion from GDI+ leaves them); others at 24 bits.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/picture/gdiplus.h"
#include "platform/picture/pixel_budget.h"

class CImage {
public:
    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Replaces what the image held with a copy of the bitmap, which takes its own share of the
    // decoded-pixel budget. E_FAIL for a bitmap that failed to decode; kPixelBudgetExhausted
    // (pixel_budget.h) when the budget has no room for the copy; E_OUTOFMEMORY when the section
    // cannot be made.
    HRESULT CreateFromGdiplusBitmap(const Gdiplus::Bitmap& bitmap);
    void Destroy();

    bool IsNull() const { return bitmap_ == nullptr; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // 24 or 32; 0 for an empty image.
    int GetBPP() const { return bitsPerPixel_; }
    bool HasAlphaChannel() const { return bitsPerPixel_ == 32; }
    // Bytes from one row to the row below it.
    int GetPitch() const { return pitch_; }
    // The first byte of pixel (x, y), y counted down from the top row; coordinates must lie
    // inside the image.
    const BYTE* GetPixelAddress(int x, int y) const;

    // Draws the image at its own size with its top-left corner at (x, y): blended source-over
    // with its alpha channel when it has one, else copied. FALSE for an empty image or a DC
    // without pixels.
    BOOL Draw(HDC hdc, int x, int y) const;

private:
    HBITMAP bitmap_ = nullptr;
    haldor::picture::PixelReservation reservation_;
    BYTE* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int pitch_ = 0;
};
