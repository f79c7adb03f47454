// Icons as a table of pictures.
#include "platform/base/hresult.h"
#include "platform/controls/icon_pixels.h"
#include "platform/controls/object_table.h"
#include "platform/ui/cursors.h"
#include "platform/ui/monitors.h"

namespace haldor::controls {
namespace {

ObjectTable<const ImagePixels>& Icons() {
    static ObjectTable<const ImagePixels> table(0x1C000000);
    return table;
}

}  // namespace

std::optional<ImagePixels> IconPixels(HICON icon) {
    auto found = Icons().Find(reinterpret_cast<std::uintptr_t>(icon));
    if (!found) {
        return std::nullopt;
    }
    return *found;
}

std::optional<ImagePixels> CursorPixels(HCURSOR cursor) {
    ImagePixels image;
    if (!haldor::ui::SystemCursorPicture(cursor, &image.pixels)) {
        return std::nullopt;
    }
    image.width = GetSystemMetrics(SM_CXCURSOR);
    image.height = GetSystemMetrics(SM_CYCURSOR);
    return image;
}

}  // namespace haldor::controls

using haldor::controls::Icons;
using haldor::controls::ImagePixels;

HICON CreateIconIndirect(const ICONINFO* info) {
    std::optional<ImagePixels> image =
        info ? haldor::controls::ReadBitmap(info->hbmColor) : std::nullopt;
    if (!image || (info->hbmMask && !haldor::controls::ApplyMask(*image, info->hbmMask))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto handle = Icons().Add(std::make_shared<const ImagePixels>(std::move(*image)));
    return reinterpret_cast<HICON>(handle);
}

BOOL DestroyIcon(HICON icon) {
    if (!Icons().Remove(reinterpret_cast<std::uintptr_t>(icon))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<ImagePixels> image = haldor::controls::IconPixels(icon);
    std::optional<POINT> hotSpot = haldor::ui::SystemCursorHotSpot(icon);
    if (!hotSpot) {
        hotSpot = haldor::ui::ModuleCursorHotSpot(icon);
    }
    if (!image && hotSpot) {
        image = haldor::controls::CursorPixels(icon);
    }
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    HBITMAP color = haldor::controls::CreateBitmapOfPixels(*image);
    HBITMAP mask = haldor::controls::CreateMaskOfPixels(*image);
    if (color == nullptr || mask == nullptr) {
        DeleteObject(color);
        DeleteObject(mask);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // An icon's hot spot is its centre.
    const POINT spot = hotSpot ? *hotSpot : POINT{image->width / 2, image->height / 2};
    *info = ICONINFO{hotSpot ? FALSE : TRUE, static_cast<DWORD>(spot.x), static_cast<DWORD>(spot.y),
                     mask, color};
    return TRUE;
}
