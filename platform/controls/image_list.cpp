// Image lists: a table of equally sized pictures per handle.
#include "platform/controls/image_list.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/controls/icon_pixels.h"
#include "platform/controls/image_pixels.h"
#include "platform/controls/object_table.h"
#include "platform/gdi/gdi.h"

namespace {

using haldor::controls::ImagePixels;
using haldor::controls::ObjectTable;

constexpr int kLargestImageSide = 4096;

struct ImageListData {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<ImagePixels> images;
    // An image list may be reached from any thread.
    std::mutex mutex;
};

ObjectTable<ImageListData>& Lists() {
    static ObjectTable<ImageListData> table(0x1A000000);
    return table;
}

std::shared_ptr<ImageListData> Find(HIMAGELIST list) {
    return Lists().Find(reinterpret_cast<std::uintptr_t>(list));
}

// Appends the images side by side in `strip`; answers the index of the first or -1.
int AddStrip(ImageListData& data, const ImagePixels& strip) {
    const int count = std::max(1, strip.width / data.cx);
    const int first = static_cast<int>(data.images.size());
    for (int i = 0; i < count; ++i) {
        data.images.push_back(haldor::controls::Crop(strip, i * data.cx, 0, data.cx, data.cy));
    }
    return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > kLargestImageSide || cy > kLargestImageSide) {
        return nullptr;
    }
    auto data = std::make_shared<ImageListData>();
    data->cx = cx;
    data->cy = cy;
    data->flags = flags;
    data->images.reserve(static_cast<std::size_t>(std::clamp(initial, 0, 1024)));
    return reinterpret_cast<HIMAGELIST>(Lists().Add(std::move(data)));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    return Lists().Remove(reinterpret_cast<std::uintptr_t>(list)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto data = Find(list);
    if (!data) {
        return 0;
    }
    std::lock_guard lock(data->mutex);
    return static_cast<int>(data->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto data = Find(list);
    if (!data || !cx || !cy) {
        return FALSE;
    }
    *cx = data->cx;
    *cy = data->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto data = Find(list);
    std::optional<ImagePixels> pixels = haldor::controls::ReadBitmap(image);
    if (!data || !pixels) {
        return -1;
    }
    // Without ILC_MASK the list keeps no mask, as on the platform.
    if (mask && (data->flags & ILC_MASK) && !haldor::controls::ApplyMask(*pixels, mask)) {
        return -1;
    }
    std::lock_guard lock(data->mutex);
    return AddStrip(*data, *pixels);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    auto data = Find(list);
    std::optional<ImagePixels> pixels = haldor::controls::ReadBitmap(image);
    if (!data || !pixels) {
        return -1;
    }
    haldor::controls::ApplyMaskColor(*pixels, maskColor);
    std::lock_guard lock(data->mutex);
    return AddStrip(*data, *pixels);
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    auto data = Find(list);
    std::optional<ImagePixels> pixels = haldor::controls::IconPixels(icon);
    if (!data || !pixels) {
        return -1;
    }
    ImagePixels sized = (pixels->width == data->cx && pixels->height == data->cy)
                            ? std::move(*pixels)
                            : haldor::controls::Scale(*pixels, data->cx, data->cy);
    std::lock_guard lock(data->mutex);
    if (index == -1) {
        data->images.push_back(std::move(sized));
        return static_cast<int>(data->images.size()) - 1;
    }
    if (index < 0 || index >= static_cast<int>(data->images.size())) {
        return -1;
    }
    data->images[static_cast<std::size_t>(index)] = std::move(sized);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto data = Find(list);
    if (!data) {
        return FALSE;
    }
    std::lock_guard lock(data->mutex);
    if (index == -1) {
        data->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(data->images.size())) {
        return FALSE;
    }
    data->images.erase(data->images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
    auto data = Find(list);
    if (!data || !hdc) {
        return FALSE;
    }
    ImagePixels image;
    COLORREF background = CLR_NONE;
    {
        std::lock_guard lock(data->mutex);
        if (index < 0 || index >= static_cast<int>(data->images.size())) {
            return FALSE;
        }
        image = data->images[static_cast<std::size_t>(index)];
        background = data->background;
    }
    if (style & ILD_MASK) {
        // The mask itself: black where the image shows, white where it is transparent.
        for (std::uint32_t& pixel : image.pixels) {
            pixel = (pixel >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
        }
    } else if (background != CLR_NONE && !(style & ILD_TRANSPARENT)) {
        RECT area{x, y, x + image.width, y + image.height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(hdc, &area, brush);
        DeleteObject(brush);
    }
    return haldor::controls::DrawPixels(image, hdc, x, y);
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    auto data = Find(list);
    if (!data) {
        return CLR_NONE;
    }
    std::lock_guard lock(data->mutex);
    return std::exchange(data->background, color);
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    auto data = Find(list);
    if (!data) {
        return CLR_NONE;
    }
    std::lock_guard lock(data->mutex);
    return data->background;
}
