#include "platform/picture/atl_image.h"

#include "platform/gdi/gdi_drawing.h"
#include "platform/picture/picture_bitmap.h"

CImage::~CImage() {
    Destroy();
}

HRESULT CImage::CreateFromGdiplusBitmap(const Gdiplus::Bitmap& bitmap) {
    Destroy();
    if (bitmap.GetLastStatus() != Gdiplus::Ok) {
        return E_FAIL;
    }
    const HRESULT reserved = haldor::picture::ReservePixels(
        std::uint64_t{bitmap.GetWidth()} * bitmap.GetHeight(), &reservation_);
    if (FAILED(reserved)) {
        return reserved;
    }
    const int bitsPerPixel = bitmap.GetPixelFormat() == Gdiplus::PixelFormat32bppARGB ? 32 : 24;
    LONG pitch = 0;
    bitmap_ = haldor::picture::CreatePictureBitmap(bitmap.Pixels(), bitsPerPixel, &bits_, &pitch);
    if (bitmap_ == nullptr) {
        Destroy();
        return E_OUTOFMEMORY;
    }
    width_ = static_cast<int>(bitmap.GetWidth());
    height_ = static_cast<int>(bitmap.GetHeight());
    bitsPerPixel_ = bitsPerPixel;
    pitch_ = pitch;
    return S_OK;
}

void CImage::Destroy() {
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
    bitmap_ = nullptr;
    reservation_ = haldor::picture::PixelReservation();
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
    bitsPerPixel_ = 0;
    pitch_ = 0;
}

const BYTE* CImage::GetPixelAddress(int x, int y) const {
    return bits_ + static_cast<std::ptrdiff_t>(y) * pitch_ + x * (bitsPerPixel_ / 8);
}

BOOL CImage::Draw(HDC hdc, int x, int y) const {
    if (bitmap_ == nullptr || hdc == nullptr) {
        return FALSE;
    }
    HDC source = CreateCompatibleDC(hdc);
    if (source == nullptr) {
        return FALSE;
    }
    HGDIOBJ previous = SelectObject(source, bitmap_);
    BOOL drawn = FALSE;
    if (previous != nullptr) {
        if (HasAlphaChannel()) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            drawn = AlphaBlend(hdc, x, y, width_, height_, source, 0, 0, width_, height_, blend);
        } else {
            drawn = StretchBlt(hdc, x, y, width_, height_, source, 0, 0, width_, height_, SRCCOPY);
        }
        SelectObject(source, previous);
    }
    DeleteDC(source);
    return drawn;
}
