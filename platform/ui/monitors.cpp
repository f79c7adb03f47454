#include "platform/ui/monitors.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/monitor_dpi.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::ui::Intersection;
using haldor::ui::IsEmptyRect;
using haldor::ui::testing::SimulatedMonitor;

// Monitor handles are the monitor's index over this base, stepping by 2.
constexpr ULONG_PTR kFirstMonitorHandle = 0x30010;
constexpr UINT kDefaultDpi = 96;

struct Desktop {
    std::mutex mutex;
    std::vector<SimulatedMonitor> monitors;
};

std::vector<SimulatedMonitor> DefaultMonitors() {
    RECT screen{0, 0, 1920, 1080};
    return {SimulatedMonitor{screen, screen, u"\\\\.\\DISPLAY1", kDefaultDpi, true}};
}

Desktop& GetDesktop() {
    static auto* desktop = [] {
        auto* created = new Desktop;
        created->monitors = DefaultMonitors();
        return created;
    }();
    return *desktop;
}

std::vector<SimulatedMonitor> Snapshot() {
    Desktop& desktop = GetDesktop();
    std::lock_guard lock(desktop.mutex);
    return desktop.monitors;
}

HMONITOR HandleOf(std::size_t index) {
    return reinterpret_cast<HMONITOR>(kFirstMonitorHandle + 2 * index);
}

std::ptrdiff_t IndexOf(HMONITOR monitor, std::size_t count) {
    auto value = reinterpret_cast<ULONG_PTR>(monitor);
    if (value < kFirstMonitorHandle || (value - kFirstMonitorHandle) % 2 != 0) {
        return -1;
    }
    std::size_t index = (value - kFirstMonitorHandle) / 2;
    return index < count ? static_cast<std::ptrdiff_t>(index) : -1;
}

LONGLONG Area(const RECT& rect) {
    if (IsEmptyRect(rect)) {
        return 0;
    }
    return static_cast<LONGLONG>(rect.right - rect.left) * (rect.bottom - rect.top);
}

LONGLONG DistanceSquared(const RECT& rect, const RECT& to) {
    LONGLONG dx = std::max<LONGLONG>({0, to.left - rect.right, rect.left - to.right});
    LONGLONG dy = std::max<LONGLONG>({0, to.top - rect.bottom, rect.top - to.bottom});
    return dx * dx + dy * dy;
}

HMONITOR Fallback(const std::vector<SimulatedMonitor>& monitors, const RECT& rect, DWORD flags) {
    if (flags == MONITOR_DEFAULTTONULL || monitors.empty()) {
        return nullptr;
    }
    std::size_t chosen = 0;
    if (flags == MONITOR_DEFAULTTONEAREST) {
        LONGLONG best = LLONG_MAX;
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            LONGLONG distance = DistanceSquared(monitors[i].rect, rect);
            if (distance < best) {
                best = distance;
                chosen = i;
            }
        }
    } else {
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            if (monitors[i].primary) {
                chosen = i;
            }
        }
    }
    return HandleOf(chosen);
}

}  // namespace

namespace haldor::ui::testing {

void SetMonitors(std::vector<SimulatedMonitor> monitors) {
    Desktop& desktop = GetDesktop();
    std::lock_guard lock(desktop.mutex);
    desktop.monitors = monitors.empty() ? DefaultMonitors() : std::move(monitors);
}

}  // namespace haldor::ui::testing

BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto monitors = Snapshot();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        RECT part = clip ? Intersection(monitors[i].rect, *clip) : monitors[i].rect;
        if (Area(part) == 0) {
            continue;
        }
        if (!proc(HandleOf(i), nullptr, &part, data)) {
            break;
        }
    }
    return TRUE;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto monitors = Snapshot();
    LONGLONG best = 0;
    HMONITOR chosen = nullptr;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        LONGLONG area = Area(Intersection(monitors[i].rect, *rect));
        if (area > best) {
            best = area;
            chosen = HandleOf(i);
        }
    }
    return chosen ? chosen : Fallback(monitors, *rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    RECT pixel{point.x, point.y, point.x + 1, point.y + 1};
    return MonitorFromRect(&pixel, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect)) {
        return nullptr;
    }
    // An empty window still has a place: count it as its top-left pixel.
    if (Area(rect) == 0) {
        rect.right = rect.left + 1;
        rect.bottom = rect.top + 1;
    }
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto monitors = Snapshot();
    std::ptrdiff_t index = IndexOf(monitor, monitors.size());
    if (index < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SimulatedMonitor& source = monitors[static_cast<std::size_t>(index)];
    info->rcMonitor = source.rect;
    info->rcWork = source.work;
    info->dwFlags = source.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        auto* extended = static_cast<MONITORINFOEXW*>(info);
        std::size_t count = std::min<std::size_t>(source.name.size(), CCHDEVICENAME - 1);
        std::copy_n(source.name.data(), count, extended->szDevice);
        extended->szDevice[count] = 0;
    }
    return TRUE;
}

UINT haldor::ui::DpiOfMonitor(HMONITOR monitor) {
    auto monitors = Snapshot();
    std::ptrdiff_t index = IndexOf(monitor, monitors.size());
    return index < 0 ? 0 : monitors[static_cast<std::size_t>(index)].dpi;
}

UINT GetDpiForWindow(HWND hwnd) {
    auto monitors = Snapshot();
    std::ptrdiff_t index =
        IndexOf(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), monitors.size());
    return index < 0 ? kDefaultDpi : monitors[static_cast<std::size_t>(index)].dpi;
}

int GetSystemMetrics(int index) {
    auto monitors = Snapshot();
    RECT primary = monitors.front().rect;
    RECT virtualScreen = primary;
    for (const SimulatedMonitor& monitor : monitors) {
        if (monitor.primary) {
            primary = monitor.rect;
        }
        virtualScreen = RECT{std::min(virtualScreen.left, monitor.rect.left),
                             std::min(virtualScreen.top, monitor.rect.top),
                             std::max(virtualScreen.right, monitor.rect.right),
                             std::max(virtualScreen.bottom, monitor.rect.bottom)};
    }
    constexpr int kIconSize = 32;
    constexpr int kSmallIconSize = 16;
    switch (index) {
        case SM_CXSCREEN:
            return primary.right - primary.left;
        case SM_CYSCREEN:
            return primary.bottom - primary.top;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return kIconSize;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return kSmallIconSize;
        case SM_XVIRTUALSCREEN:
            return virtualScreen.left;
        case SM_YVIRTUALSCREEN:
            return virtualScreen.top;
        case SM_CXVIRTUALSCREEN:
            return virtualScreen.right - virtualScreen.left;
        case SM_CYVIRTUALSCREEN:
            return virtualScreen.bottom - virtualScreen.top;
        case SM_CMONITORS:
            return static_cast<int>(monitors.size());
        default:
            return 0;
    }
}
