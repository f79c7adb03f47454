#include "scenes/fit_window_to_monitor.h"

#include "platform/ui/monitors.h"

namespace fit_window_to_monitor {

struct MonitorSearch {
    POINT point;
    HMONITOR found = nullptr;
};

// The first monitor, in enumeration order, whose rectangle holds the point.
BOOL FindMonitorOfPoint(HMONITOR monitor, HDC, RECT* rect, LPARAM data) {
    auto* search = reinterpret_cast<MonitorSearch*>(data);
    if (rect != nullptr && search->point.x >= rect->left && search->point.x < rect->right &&
        search->point.y >= rect->top && search->point.y < rect->bottom) {
        search->found = monitor;
        return FALSE;
    }
    return TRUE;
}

}  // namespace fit_window_to_monitor

POINT FitWindowToMonitor(const RECT& window, UINT flags, INT x, INT y) {
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    POINT corner{x - 10, (flags & kSettingsAbovePoint) != 0 ? y - height + 10 : y - 10};
    fit_window_to_monitor::MonitorSearch search{POINT{x, y}};
    EnumDisplayMonitors(nullptr, nullptr, fit_window_to_monitor::FindMonitorOfPoint,
                        reinterpret_cast<LPARAM>(&search));
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (search.found == nullptr || !GetMonitorInfoW(search.found, &info)) {
        return corner;
    }
    const RECT& work = info.rcWork;
    if (corner.x + width > work.right) {
        corner.x = work.right - width;
    }
    if (corner.y + height > work.bottom) {
        corner.y = work.bottom - height;
    }
    if (corner.x < work.left) {
        corner.x = work.left;
    }
    if (corner.y < work.top) {
        corner.y = work.top;
    }
    return corner;
}
