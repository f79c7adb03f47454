#include "platform/ui/window_dc.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/surface_dc.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/region_shape.h"
#include "platform/ui/window_surface_area.h"
#include "platform/ui/window_table.h"

namespace {

using haldor::ui::Intersection;
using haldor::ui::IsEmptyRect;

// The region's rectangles moved by `offset` and cut to `bounds`.
std::vector<RECT> ClipRectangles(const haldor::ui::RegionShape& shape, POINT offset,
                                 const RECT& bounds) {
    std::vector<RECT> clip;
    for (const RECT& part : shape.parts) {
        const RECT moved{part.left + offset.x, part.top + offset.y, part.right + offset.x,
                         part.bottom + offset.y};
        const RECT inside = Intersection(moved, bounds);
        if (!IsEmptyRect(inside)) {
            clip.push_back(inside);
        }
    }
    return clip;
}

}  // namespace

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    RECT screen{};
    RECT area{};  // window coordinates
    {
        auto lock = haldor::ui::LockWindows();
        haldor::ui::Window* window = haldor::ui::FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        screen = haldor::ui::ScreenRectLocked(*window);
        if (flags & DCX_WINDOW) {
            area = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
        } else {
            const RECT client = haldor::ui::ClientRectLocked(*window);
            area = RECT{window->frame.left, window->frame.top, window->frame.left + client.right,
                        window->frame.top + client.bottom};
        }
    }
    const RECT whole{0, 0, area.right - area.left, area.bottom - area.top};
    // A DC's picture is a DIB: a window larger than the largest one gets no DC, before anything
    // of that size is read.
    if (whole.right > haldor::gdi::kMaxSurfaceDcSide ||
        whole.bottom > haldor::gdi::kMaxSurfaceDcSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<RECT> visible;
    if (flags & DCX_INTERSECTRGN) {
        if (std::optional<haldor::ui::RegionShape> shape = haldor::ui::ReadRegionShape(clip)) {
            const POINT toDc{-(screen.left + area.left), -(screen.top + area.top)};
            visible = ClipRectangles(*shape, toDc, whole);
        }
    } else if (!IsEmptyRect(whole)) {
        visible.push_back(whole);
    }
    // An area of no size still gets a DC to draw on; nothing of it reaches the window.
    const haldor::gdi::SurfacePicture start = IsEmptyRect(whole)
                                                  ? haldor::gdi::SurfacePicture{1, 1, {0}}
                                                  : haldor::ui::ReadWindowSurfaceArea(hwnd, area);
    const POINT at{area.left, area.top};
    HDC dc = haldor::gdi::CreateSurfaceDc(
        start, [hwnd, at, visible = std::move(visible)](haldor::gdi::SurfacePicture picture) {
            haldor::ui::WriteWindowSurfaceArea(hwnd, picture, at, visible);
        });
    if (dc && (flags & DCX_INTERSECTRGN) && clip) {
        DeleteRgn(clip);
    }
    return dc;
}

HDC GetWindowDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

namespace haldor::ui {

HDC CreatePaintDc(HWND hwnd, const RECT& paint) {
    RECT area{};  // window coordinates
    RECT client{};
    {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        client = ClientRectLocked(*window);
        area = RECT{window->frame.left, window->frame.top, window->frame.left + client.right,
                    window->frame.top + client.bottom};
    }
    const RECT visible = Intersection(paint, client);
    if (IsEmptyRect(visible) || client.right > gdi::kMaxSurfaceDcSide ||
        client.bottom > gdi::kMaxSurfaceDcSide) {
        return nullptr;
    }
    gdi::SurfacePicture start = ReadWindowSurfaceArea(hwnd, area);
    const POINT at{area.left, area.top};
    // A paint that changed nothing leaves the surface alone: its copy may be older than what
    // another thread presented meanwhile, and an unchanged paint counts no present.
    auto writeChanges = [hwnd, at, visible, before = start](gdi::SurfacePicture picture) {
        for (LONG y = visible.top; y < visible.bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * picture.width;
            if (!std::equal(
                    picture.pixels.begin() + static_cast<std::ptrdiff_t>(row + visible.left),
                    picture.pixels.begin() + static_cast<std::ptrdiff_t>(row + visible.right),
                    before.pixels.begin() + static_cast<std::ptrdiff_t>(row + visible.left))) {
                WriteWindowSurfaceArea(hwnd, picture, at, {visible});
                return;
            }
        }
    };
    return gdi::CreateSurfaceDc(start, std::move(writeChanges));
}

}  // namespace haldor::ui
