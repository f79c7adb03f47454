#include "platform/ui/window_surface.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface_area.h"
#include "platform/ui/window_table.h"

namespace haldor::ui {

// Guarded by its own lock so a large copy never holds up the window table.
struct WindowSurface {
    std::mutex mutex;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint64_t presents = 0;
};

}  // namespace haldor::ui

using haldor::ui::Window;
using haldor::ui::WindowSurface;

namespace {

// The largest surface side accepted, as for DIBs, so a bad size cannot ask for absurd memory.
constexpr int kMaxSurfaceSide = 16384;

std::shared_ptr<WindowSurface> SurfaceOf(HWND hwnd) {
    auto lock = haldor::ui::LockWindows();
    Window* window = haldor::ui::FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!window->surface) {
        window->surface = std::make_shared<WindowSurface>();
    }
    return window->surface;
}

// Copies rows of 32-bit pixels `strideBytes` apart, the first row at `top`.
void CopyInto(WindowSurface& surface, const BYTE* top, int width, int height,
              std::ptrdiff_t strideBytes) {
    std::lock_guard lock(surface.mutex);
    surface.width = width;
    surface.height = height;
    surface.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(uint32_t);
    for (int y = 0; y < height; ++y) {
        std::memcpy(surface.pixels.data() + static_cast<std::size_t>(y) * width,
                    top + strideBytes * y, rowBytes);
    }
    surface.presents++;
}

bool SizeIsValid(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

// The layered window, or null with the last error set.
Window* LayeredWindowLocked(HWND hwnd) {
    Window* window = haldor::ui::FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!(window->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window;
}

// The 32-bit DIB selected into `dc`: its top row and the stride from one row to the next.
struct DibPixels {
    const BYTE* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

bool ReadSelectedDib(HDC dc, DibPixels* pixels) {
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    DIBSECTION section{};
    if (!bitmap || GetObjectW(bitmap, sizeof section, &section) != sizeof section ||
        section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32) {
        return false;
    }
    const auto* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
    const std::ptrdiff_t rowBytes = section.dsBm.bmWidthBytes;
    pixels->width = section.dsBm.bmWidth;
    pixels->height = section.dsBm.bmHeight;
    // A positive header height keeps the bottom row first in memory.
    const bool bottomUp = section.dsBmih.biHeight > 0;
    pixels->top = bottomUp ? bits + rowBytes * (pixels->height - 1) : bits;
    pixels->stride = bottomUp ? -rowBytes : rowBytes;
    return true;
}

// Copies what the window's surface holds; false when the handle names no window.
bool ReadSurface(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels,
                 uint64_t* presents) {
    std::shared_ptr<WindowSurface> surface;
    {
        auto lock = haldor::ui::LockWindows();
        Window* window = haldor::ui::FindWindowLocked(hwnd);
        if (!window) {
            return false;
        }
        surface = window->surface;
    }
    *width = 0;
    *height = 0;
    *presents = 0;
    if (pixels) {
        pixels->clear();
    }
    if (surface) {
        std::lock_guard lock(surface->mutex);
        *width = surface->width;
        *height = surface->height;
        *presents = surface->presents;
        if (pixels) {
            *pixels = surface->pixels;
        }
    }
    return true;
}

}  // namespace

BOOL CopyWindowSurface(HWND window, int* width, int* height, std::vector<uint32_t>* pixels) {
    if (!width || !height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t presents = 0;
    if (!ReadSurface(window, width, height, pixels, &presents)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PresentToWindowSurface(HWND window, const void* pixels, int width, int height,
                            int strideBytes) {
    if (!pixels || !SizeIsValid(width, height) ||
        strideBytes < static_cast<std::int64_t>(width) * 4) {
        // A stale window is reported as such even with bad arguments.
        SetLastError(IsWindow(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto surface = SurfaceOf(window);
    if (!surface) {
        return FALSE;
    }
    CopyInto(*surface, static_cast<const BYTE*>(pixels), width, height, strideBytes);
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    auto lock = haldor::ui::LockWindows();
    Window* window = LayeredWindowLocked(hwnd);
    if (!window) {
        return FALSE;
    }
    window->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    window->layeredAlpha = (flags & LWA_ALPHA) ? alpha : 255;
    window->layeredKey = (flags & LWA_COLORKEY) ? key : 0;
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    auto lock = haldor::ui::LockWindows();
    Window* window = LayeredWindowLocked(hwnd);
    if (!window) {
        return FALSE;
    }
    if (key) {
        *key = window->layeredKey;
    }
    if (alpha) {
        *alpha = window->layeredAlpha;
    }
    if (flags) {
        *flags = window->layeredFlags;
    }
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* position, SIZE* size, HDC sourceDc,
                         POINT* sourcePoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    RECT rect{};
    {
        auto lock = haldor::ui::LockWindows();
        Window* window = LayeredWindowLocked(hwnd);
        if (!window) {
            return FALSE;
        }
        rect = haldor::ui::ScreenRectLocked(*window);
    }
    const int width = size ? size->cx : rect.right - rect.left;
    const int height = size ? size->cy : rect.bottom - rect.top;
    DibPixels source;
    const POINT from = sourcePoint ? *sourcePoint : POINT{0, 0};
    if (sourceDc) {
        if (!SizeIsValid(width, height) || !ReadSelectedDib(sourceDc, &source) || from.x < 0 ||
            from.y < 0 || static_cast<std::int64_t>(from.x) + width > source.width ||
            static_cast<std::int64_t>(from.y) + height > source.height) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    if (position || size) {
        UINT move =
            SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
        SetWindowPos(hwnd, nullptr, position ? position->x : 0, position ? position->y : 0, width,
                     height, move);
    }
    {
        auto lock = haldor::ui::LockWindows();
        Window* window = LayeredWindowLocked(hwnd);
        if (!window) {
            return FALSE;
        }
        window->layeredFlags = 0;
        window->layeredAlpha = 255;
        window->layeredKey = 0;
        if ((flags & ULW_ALPHA) && blend) {
            window->layeredFlags |= LWA_ALPHA;
            window->layeredAlpha = blend->SourceConstantAlpha;
        }
        if (flags & ULW_COLORKEY) {
            window->layeredFlags |= LWA_COLORKEY;
            window->layeredKey = key;
        }
    }
    if (sourceDc) {
        auto surface = SurfaceOf(hwnd);
        if (!surface) {
            return FALSE;
        }
        CopyInto(*surface, source.top + source.stride * from.y + from.x * 4, width, height,
                 source.stride);
    }
    return TRUE;
}

namespace haldor::ui {

gdi::SurfacePicture ReadWindowSurfaceArea(HWND hwnd, const RECT& area) {
    gdi::SurfacePicture picture{area.right - area.left, area.bottom - area.top, {}};
    picture.pixels.assign(
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    auto surface = SurfaceOf(hwnd);
    if (!surface) {
        return picture;
    }
    std::lock_guard lock(surface->mutex);
    const LONG right = std::min<LONG>(area.right, surface->width);
    const LONG bottom = std::min<LONG>(area.bottom, surface->height);
    for (LONG y = std::max<LONG>(area.top, 0); y < bottom; ++y) {
        for (LONG x = std::max<LONG>(area.left, 0); x < right; ++x) {
            picture
                .pixels[static_cast<std::size_t>(y - area.top) * picture.width + (x - area.left)] =
                surface->pixels[static_cast<std::size_t>(y) * surface->width + x];
        }
    }
    return picture;
}

void WriteWindowSurfaceArea(HWND hwnd, const gdi::SurfacePicture& picture, POINT at,
                            const std::vector<RECT>& clip) {
    if (clip.empty()) {
        return;
    }
    auto surface = SurfaceOf(hwnd);
    if (!surface) {
        return;
    }
    std::lock_guard lock(surface->mutex);
    // The surface grows to hold the area; what it held stays where it was.
    const int width = std::clamp<int>(at.x + picture.width, surface->width, kMaxSurfaceSide);
    const int height = std::clamp<int>(at.y + picture.height, surface->height, kMaxSurfaceSide);
    if (width != surface->width || height != surface->height) {
        std::vector<uint32_t> grown(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < surface->height; ++y) {
            std::copy_n(surface->pixels.begin() + static_cast<std::ptrdiff_t>(y) * surface->width,
                        surface->width, grown.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        surface->pixels.swap(grown);
        surface->width = width;
        surface->height = height;
    }
    for (const RECT& rect : clip) {
        for (LONG y = rect.top; y < rect.bottom && at.y + y < height; ++y) {
            for (LONG x = rect.left; x < rect.right && at.x + x < width; ++x) {
                surface->pixels[static_cast<std::size_t>(at.y + y) * width + (at.x + x)] =
                    picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            }
        }
    }
    surface->presents++;
}

}  // namespace haldor::ui

namespace haldor::ui::testing {

bool ReadWindowSurface(HWND hwnd, WindowSurfaceSnapshot& out) {
    WindowSurfaceSnapshot snapshot;
    if (!ReadSurface(hwnd, &snapshot.width, &snapshot.height, &snapshot.pixels,
                     &snapshot.presents)) {
        return false;
    }
    out = std::move(snapshot);
    return true;
}

}  // namespace haldor::ui::testing
