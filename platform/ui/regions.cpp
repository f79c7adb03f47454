#include "platform/ui/regions.h"

#include <mutex>
#include <optional>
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

RegionTable& Regions() {
    static auto* table = new RegionTable;
    return *table;
}

ULONG_PTR RegionKey(HRGN region) {
    return reinterpret_cast<ULONG_PTR>(region);
}

HRGN AddRegion(RegionShape shape) {
    std::lock_guard lock(Regions().mutex);
    auto handle = reinterpret_cast<HRGN>(Regions().nextHandle);
    Regions().nextHandle += 2;
    Regions().regions.emplace(RegionKey(handle), std::move(shape));
    return handle;
}

RegionShape* FindLocked(HRGN region) {
    auto found = Regions().regions.find(RegionKey(region));
    if (found == Regions().regions.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

// A rectangle cut out of a region without its own cuts, which CombineRgn keeps apart.
bool IsPlainRectangle(const RegionShape& shape) {
    return shape.parts.size() == 1 && shape.cuts.empty();
}

}  // namespace

namespace haldor::ui {

std::optional<RegionShape> ReadRegionShape(HRGN region) {
    std::lock_guard lock(Regions().mutex);
    RegionShape* shape = FindLocked(region);
    if (!shape) {
        return std::nullopt;
    }
    ApplyCuts(*shape);
    return *shape;
}

}  // namespace haldor::ui

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return AddRegion(haldor::ui::RectangleShape(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return AddRegion(haldor::ui::EllipseShape(RECT{left, top, right, bottom}));
}

BOOL PtInRegion(HRGN region, int x, int y) {
    std::lock_guard lock(Regions().mutex);
    RegionShape* shape = FindLocked(region);
    return shape && shape->Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
    std::lock_guard lock(Regions().mutex);
    RegionShape* shape = FindLocked(region);
    if (!shape || !box) {
        return RGN_ERROR;
    }
    haldor::ui::ApplyCuts(*shape);
    *box = haldor::ui::BoundsOfShape(*shape);
    return haldor::ui::KindOfShape(*shape);
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    std::lock_guard lock(Regions().mutex);
    RegionShape* target = FindLocked(destination);
    RegionShape* from = FindLocked(first);
    RegionShape* other = mode == RGN_COPY ? from : FindLocked(second);
    if (!target || !from || !other) {
        return RGN_ERROR;
    }
    // Taking a rectangle (or nothing) away is kept as a cut, applied when the region is read
    // whole: a window cut many times stays cheap to cut.
    const bool cutsNothing = other->parts.empty() && other->cuts.empty();
    if (mode == RGN_DIFF && (IsPlainRectangle(*other) || cutsNothing) && other != target) {
        const std::optional<RECT> cut =
            cutsNothing ? std::nullopt : std::optional<RECT>(other->parts.front());
        if (target != from) {
            *target = *from;
        }
        if (cut) {
            target->cuts.push_back(*cut);
        }
        return haldor::ui::KindOfShape(*target);
    }
    haldor::ui::ApplyCuts(*from);
    haldor::ui::ApplyCuts(*other);
    *target = haldor::ui::CombineShapes(*from, *other, mode);
    return haldor::ui::KindOfShape(*target);
}

BOOL DeleteRgn(HRGN region) {
    std::lock_guard lock(Regions().mutex);
    if (Regions().regions.erase(RegionKey(region)) == 0) {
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
        std::lock_guard lock(Regions().mutex);
        RegionShape* owned = FindLocked(region);
        if (!owned) {
            return 0;
        }
        shape = std::move(*owned);
        Regions().regions.erase(RegionKey(region));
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
    std::lock_guard lock(Regions().mutex);
    RegionShape* target = FindLocked(region);
    if (!target) {
        return RGN_ERROR;
    }
    *target = *shape;
    return haldor::ui::KindOfShape(*shape);
}
