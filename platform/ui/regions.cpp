#include "platform/ui/regions.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/base/hresult.h"
#include "platform/ui/painting.h"
#include "platform/ui/region_shape.h"
#include "platform/ui/window_table.h"

using haldor::ui::RegionShape;

namespace {

// Region handles start apart from the other handle kinds and are never reused.
constexpr ULONG_PTR kFirstRegion = 0x80010;

struct RegionTable {
    std::mutex mutex;
    std::unordered_map<ULONG_PTR, RegionShape> regions;
    ULONG_PTR nextHandle = kFirstRegion;
};

RegionTable& Table() {
    static auto* table = new RegionTable;
    return *table;
}

ULONG_PTR Key(HRGN region) {
    return reinterpret_cast<ULONG_PTR>(region);
}

HRGN AddRegion(LONG left, LONG top, LONG right, LONG bottom, bool ellipse) {
    RegionShape shape{RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom)},
                      ellipse,
                      {}};
    std::lock_guard lock(Table().mutex);
    auto handle = reinterpret_cast<HRGN>(Table().nextHandle);
    Table().nextHandle += 2;
    Table().regions.emplace(Key(handle), shape);
    return handle;
}

RegionShape* FindLocked(HRGN region) {
    auto found = Table().regions.find(Key(region));
    if (found == Table().regions.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

int KindOf(const RegionShape& shape) {
    if (shape.IsEmpty()) {
        return NULLREGION;
    }
    return shape.ellipse || !shape.holes.empty() ? COMPLEXREGION : SIMPLEREGION;
}

}  // namespace

namespace haldor::ui {

namespace {

bool InRect(const RECT& rect, LONG x, LONG y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

bool RegionShape::Contains(LONG x, LONG y) const {
    if (!InRect(bounds, x, y)) {
        return false;
    }
    for (const RECT& hole : holes) {
        if (InRect(hole, x, y)) {
            return false;
        }
    }
    if (!ellipse) {
        return true;
    }
    const double radiusX = (bounds.right - bounds.left) / 2.0;
    const double radiusY = (bounds.bottom - bounds.top) / 2.0;
    const double dx = (x + 0.5 - bounds.left - radiusX) / radiusX;
    const double dy = (y + 0.5 - bounds.top - radiusY) / radiusY;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace haldor::ui

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return AddRegion(left, top, right, bottom, false);
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return AddRegion(left, top, right, bottom, true);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    std::lock_guard lock(Table().mutex);
    RegionShape* shape = FindLocked(region);
    return shape && shape->Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
    std::lock_guard lock(Table().mutex);
    RegionShape* shape = FindLocked(region);
    if (!shape || !box) {
        return RGN_ERROR;
    }
    *box = shape->bounds;
    return KindOf(*shape);
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    std::lock_guard lock(Table().mutex);
    RegionShape* target = FindLocked(destination);
    const RegionShape* from = FindLocked(first);
    const RegionShape* cut = FindLocked(second);
    if (!target || !from || !cut) {
        return RGN_ERROR;
    }
    if (mode != RGN_DIFF || cut->ellipse || !cut->holes.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    const RECT hole = cut->bounds;
    // Cutting into the destination itself appends in place, so that many cuts stay linear.
    if (target != from) {
        *target = *from;
    }
    if (!cut->IsEmpty()) {
        target->holes.push_back(hole);
    }
    return KindOf(*target);
}

BOOL DeleteRgn(HRGN region) {
    std::lock_guard lock(Table().mutex);
    if (Table().regions.erase(Key(region)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    std::optional<RegionShape> shape;
    {
        auto lock = haldor::ui::LockWindows();
        if (!haldor::ui::FindWindowLocked(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    if (region) {
        std::lock_guard lock(Table().mutex);
        RegionShape* owned = FindLocked(region);
        if (!owned) {
            return 0;
        }
        shape = std::move(*owned);
        Table().regions.erase(Key(region));
    }
    {
        auto lock = haldor::ui::LockWindows();
        haldor::ui::Window* window = haldor::ui::FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        window->region = shape;
    }
    if (redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    std::optional<RegionShape> shape;
    {
        auto lock = haldor::ui::LockWindows();
        haldor::ui::Window* window = haldor::ui::FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return RGN_ERROR;
        }
        shape = window->region;
    }
    if (!shape) {
        return RGN_ERROR;
    }
    std::lock_guard lock(Table().mutex);
    RegionShape* target = FindLocked(region);
    if (!target) {
        return RGN_ERROR;
    }
    *target = *shape;
    return KindOf(*shape);
}
