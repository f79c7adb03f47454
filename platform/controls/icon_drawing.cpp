// Drawing icons into device contexts: DrawIconEx and the icon kind of DrawState.
#include "platform/base/hresult.h"
#include "platform/controls/icon_pixels.h"
#include "platform/controls/icons.h"
#include "platform/ui/cursors.h"

namespace {

using haldor::controls::ImagePixels;

// The icon at cx x cy, or at its own size for a 0.
ImagePixels Sized(const ImagePixels& image, int cx, int cy) {
    if (cx <= 0 || cy <= 0 || (cx == image.width && cy == image.height)) {
        return image;
    }
    return haldor::controls::Scale(image, cx, cy);
}

// The icon's shape, opaque in one colour where the icon is not transparent.
ImagePixels ShapeIn(const ImagePixels& image, COLORREF color) {
    const std::uint32_t solid = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(color)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
                                GetBValue(color);
    ImagePixels shape = image;
    for (std::uint32_t& pixel : shape.pixels) {
        pixel = (pixel >> 24) != 0 ? solid : 0;
    }
    return shape;
}

}  // namespace

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
    std::optional<ImagePixels> image = haldor::controls::IconPixels(icon);
    if (!image) {
        image = haldor::controls::CursorPixels(icon);
    }
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    return haldor::controls::DrawPixels(Sized(*image, cx, cy), hdc, x, y);
}

BOOL DrawStateW(HDC hdc, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM, int x, int y, int cx, int cy,
                UINT flags) {
    constexpr UINT kKindBits = 0x000F;
    if ((flags & kKindBits) != DST_ICON) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::optional<ImagePixels> image =
        haldor::controls::IconPixels(reinterpret_cast<HICON>(data));
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    const ImagePixels sized = Sized(*image, cx, cy);
    if (!(flags & DSS_DISABLED)) {
        return haldor::controls::DrawPixels(sized, hdc, x, y);
    }
    return haldor::controls::DrawPixels(ShapeIn(sized, GetSysColor(COLOR_BTNHIGHLIGHT)), hdc, x + 1,
                                        y + 1) &&
           haldor::controls::DrawPixels(ShapeIn(sized, GetSysColor(COLOR_BTNSHADOW)), hdc, x, y);
}
