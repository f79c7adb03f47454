// Where a tracked window goes: its placement kept in 96-DPI units, and given back scaled to the
// window's DPI, at least its minimum and on a monitor.
#include <algorithm>

#include "common/util/window_dpi.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_position.h"
#include "records/tracked_window_list.h"

namespace {

constexpr UINT kDesignDpi = 96;

// The window's DPI for scaling placements; none when it is not known.
bool PlacementDpi(HWND window, UINT& dpiX, UINT& dpiY) {
    return GetWindowDpi(window, &dpiX, &dpiY, MONITOR_DEFAULTTONEAREST) && dpiX != 0 && dpiY != 0;
}

// The normal rectangle's size multiplied by `numerator` / `denominator` on each axis, in
// unsigned 32-bit arithmetic with truncation, its top-left corner kept.
void ScaleNormalSize(RECT& normal, UINT numeratorX, UINT denominatorX, UINT numeratorY,
                     UINT denominatorY) {
    const UINT width = static_cast<UINT>(normal.right - normal.left);
    const UINT height = static_cast<UINT>(normal.bottom - normal.top);
    normal.right = normal.left + static_cast<LONG>(width * numeratorX / denominatorX);
    normal.bottom = normal.top + static_cast<LONG>(height * numeratorY / denominatorY);
}

bool Intersects(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Limits `shown` (the window's rectangle, already at least its minimum) to the size of
// `monitor` and brings it onto it.
RECT KeepOnMonitor(const RECT& window, RECT shown, const RECT& monitor) {
    const LONG monitorWidth = monitor.right - monitor.left;
    const LONG monitorHeight = monitor.bottom - monitor.top;
    shown.right = std::min(shown.right, shown.left + monitorWidth);
    shown.bottom = std::min(shown.bottom, shown.top + monitorHeight);
    auto offset = [&shown](LONG dx, LONG dy) {
        shown = {shown.left + dx, shown.top + dy, shown.right + dx, shown.bottom + dy};
    };
    if (Intersects(window, monitor)) {
        if (monitor.right < shown.right) {
            offset(monitor.right - shown.right, 0);
        }
        if (monitor.bottom < shown.bottom) {
            offset(0, monitor.bottom - shown.bottom);
        }
        if (shown.left < monitor.left) {
            offset(monitor.left - shown.left, 0);
        }
        if (shown.top < monitor.top) {
            offset(0, monitor.top - shown.top);
        }
    } else {
        offset(monitor.left - shown.left, monitor.top - shown.top);
        offset((monitorWidth - (shown.right - shown.left)) / 2,
               (monitorHeight - (shown.bottom - shown.top)) / 2);
    }
    return shown;
}

}  // namespace

void ApplyTrackedPlacement(const WINDOWPLACEMENT& placement, HWND window, SIZE minimumSize) {
    WINDOWPLACEMENT scaled = placement;
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (window != nullptr && PlacementDpi(window, dpiX, dpiY)) {
        ScaleNormalSize(scaled.rcNormalPosition, dpiX, kDesignDpi, dpiY, kDesignDpi);
    }
    if (!SetWindowPlacement(window, &scaled)) {
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    RECT placed{};
    if (!GetWindowRect(window, &placed) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    RECT shown = placed;
    if (minimumSize.cx > 0 && minimumSize.cy > 0) {
        shown.right = std::max(placed.right, placed.left + minimumSize.cx);
        shown.bottom = std::max(placed.bottom, placed.top + minimumSize.cy);
    }
    shown = KeepOnMonitor(placed, shown, monitor.rcMonitor);
    if (shown.left != placed.left || shown.top != placed.top || shown.right != placed.right ||
        shown.bottom != placed.bottom) {
        SetWindowPos(window, nullptr, shown.left, shown.top, shown.right - shown.left,
                     shown.bottom - shown.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CTrackHtmlWindowList::Capture(const CString& name, HWND window) {
    CTrackHtmlWindow captured;
    if (!GetWindowPlacement(window, &captured.placement)) {
        return;
    }
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (PlacementDpi(window, dpiX, dpiY)) {
        ScaleNormalSize(captured.placement.rcNormalPosition, kDesignDpi, dpiX, kDesignDpi, dpiY);
    }
    CAutoLock hold(&lock);
    windows[name] = captured;
    Save();
}

void CTrackHtmlWindowList::Restore(const CString& name, HWND window, SIZE minimumSize) {
    WINDOWPLACEMENT placement{};
    {
        CAutoLock hold(&lock);
        const auto found = windows.find(name);
        if (found == windows.end()) {
            return;
        }
        placement = found->second.placement;
    }
    ApplyTrackedPlacement(placement, window, minimumSize);
}
