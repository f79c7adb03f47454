#include "platform/picture/ole_picture.h"

#include <new>

#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/gdi_drawing.h"
#include "platform/picture/mul_div.h"
#include "platform/picture/picture_bitmap.h"
#include "platform/picture/picture_decoders.h"

using haldor::picture::DecodedPicture;
using haldor::picture::DecodePicture;
using haldor::picture::kPixelBudgetExhausted;
using haldor::picture::PictureAlpha;
using haldor::picture::PictureFormat;
using haldor::picture::PixelReservation;
using haldor::picture::SniffPictureFormat;

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kPictureDpi = 96;

// A HIMETRIC position on an axis of `extent` HIMETRIC units and `pixels` pixels, in pixels.
// Computed in 64 bits, so sums of the caller's numbers cannot overflow.
std::int64_t HimetricToPixels(std::int64_t himetric, int pixels, int extent) {
    const std::int64_t product = himetric * pixels;
    const std::int64_t half = extent / 2;
    return product >= 0 ? (product + half) / extent : -((-product + half) / extent);
}

class OlePicture final : public ComObject<IPicture> {
public:
    // Takes the decoded picture into a 32-bit section whose holes are zero in all four bytes,
    // which is what premultiplied blending needs. The section keeps the picture's share of the
    // decoded-pixel budget.
    HRESULT Init(DecodedPicture&& picture) {
        bitmap_ = CreatePictureBitmap(picture, 32, nullptr, nullptr);
        if (bitmap_ == nullptr) {
            return E_OUTOFMEMORY;
        }
        reservation_ = std::move(picture.reservation);
        width_ = picture.width;
        height_ = picture.height;
        himetricWidth_ = MulDiv(width_, kHimetricPerInch, kPictureDpi);
        himetricHeight_ = MulDiv(height_, kHimetricPerInch, kPictureDpi);
        transparent_ = picture.alpha != PictureAlpha::kOpaque;
        return S_OK;
    }

    ~OlePicture() override {
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
    }

    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (width == nullptr) {
            return E_POINTER;
        }
        *width = himetricWidth_;
        return S_OK;
    }

    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (height == nullptr) {
            return E_POINTER;
        }
        *height = himetricHeight_;
        return S_OK;
    }

    HRESULT get_Attributes(DWORD* attributes) override {
        if (attributes == nullptr) {
            return E_POINTER;
        }
        *attributes = transparent_ ? PICTURE_TRANSPARENT : 0;
        return S_OK;
    }

    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                   const RECT* bounds) override {
        // HIMETRIC runs up from the bottom edge; pixel rows run down from the top.
        const std::int64_t left = HimetricToPixels(xSrc, width_, himetricWidth_);
        const std::int64_t right =
            HimetricToPixels(std::int64_t{xSrc} + cxSrc, width_, himetricWidth_);
        const std::int64_t top =
            HimetricToPixels(std::int64_t{himetricHeight_} - ySrc, height_, himetricHeight_);
        const std::int64_t bottom = HimetricToPixels(std::int64_t{himetricHeight_} - ySrc - cySrc,
                                                     height_, himetricHeight_);
        const bool mirrored = cx < 0 || cy < 0 || right < left || bottom < top;
        if (hdc == nullptr || cx == 0 || cy == 0 || left == right || top == bottom ||
            !FitsInt(left) || !FitsInt(right) || !FitsInt(top) || !FitsInt(bottom) ||
            (transparent_ && mirrored)) {
            return E_INVALIDARG;
        }
        HDC source = CreateCompatibleDC(hdc);
        if (source == nullptr) {
            return E_FAIL;
        }
        HGDIOBJ previous = SelectObject(source, bitmap_);
        BOOL drawn = FALSE;
        if (previous != nullptr) {
            const int sx = static_cast<int>(left);
            const int sy = static_cast<int>(top);
            const int sw = static_cast<int>(right - left);
            const int sh = static_cast<int>(bottom - top);
            if (transparent_) {
                const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                drawn = AlphaBlend(hdc, x, y, cx, cy, source, sx, sy, sw, sh, blend);
            } else {
                drawn = StretchBlt(hdc, x, y, cx, cy, source, sx, sy, sw, sh, SRCCOPY);
            }
            SelectObject(source, previous);
        }
        DeleteDC(source);
        return drawn ? S_OK : E_FAIL;
    }

private:
    static bool FitsInt(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

    HBITMAP bitmap_ = nullptr;
    PixelReservation reservation_;
    int width_ = 0;
    int height_ = 0;
    int himetricWidth_ = 0;
    int himetricHeight_ = 0;
    bool transparent_ = false;
};

}  // namespace

HRESULT OleLoadPictureMemory(const BYTE* bytes, std::size_t size, REFIID riid, void** picture) {
    if (picture == nullptr) {
        return E_POINTER;
    }
    *picture = nullptr;
    if (bytes == nullptr) {
        return E_POINTER;
    }
    const PictureFormat format = SniffPictureFormat(bytes, size);
    if (format != PictureFormat::kBmp && format != PictureFormat::kJpeg &&
        format != PictureFormat::kGif) {
        return CTL_E_INVALIDPICTURE;
    }
    DecodedPicture decoded;
    const HRESULT decodeResult = DecodePicture(bytes, size, &decoded);
    if (FAILED(decodeResult)) {
        return decodeResult == E_OUTOFMEMORY || decodeResult == kPixelBudgetExhausted
                   ? decodeResult
                   : CTL_E_INVALIDPICTURE;
    }
    ComPtr<OlePicture> object(new (std::nothrow) OlePicture);
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = object->Init(std::move(decoded));
    if (FAILED(hr)) {
        return hr;
    }
    return object->QueryInterface(riid, picture);
}
