#include "platform/ui/desktop_picture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/monitors.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface.h"
#include "platform/ui/window_table.h"

namespace haldor::ui {
namespace {

constexpr LONG kMaxGrabSide = 16384;

struct DesktopPictures {
    std::mutex mutex;
    std::map<std::size_t, std::vector<uint32_t>> pictures;  // by monitor index
};

DesktopPictures& Pictures() {
    static auto* pictures = new DesktopPictures;
    return *pictures;
}

BOOL CollectMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
    }
    return TRUE;
}

// The monitors' rectangles, in the order of their indexes.
std::vector<RECT> MonitorRects() {
    std::vector<RECT> rects;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// Copies the part of a picture placed at `placed` (screen coordinates, `source` holding its
// rows `sourceWidth` apart) that falls inside the grabbed `area`.
void Paint(const RECT& area, std::vector<uint32_t>& out, const RECT& placed,
           const std::vector<uint32_t>* source, LONG sourceWidth, uint32_t fill) {
    RECT part{std::max(area.left, placed.left), std::max(area.top, placed.top),
              std::min(area.right, placed.right), std::min(area.bottom, placed.bottom)};
    for (LONG y = part.top; y < part.bottom; ++y) {
        uint32_t* row = out.data() + static_cast<std::size_t>(y - area.top) * Width(area);
        for (LONG x = part.left; x < part.right; ++x) {
            row[x - area.left] =
                source ? (*source)[static_cast<std::size_t>(y - placed.top) * sourceWidth +
                                   (x - placed.left)]
                       : fill;
        }
    }
}

// A copy of each visible top-level window's surface and where it sits, bottom window first.
struct PlacedSurface {
    RECT placed;
    testing::WindowSurfaceSnapshot snapshot;
};

std::vector<PlacedSurface> VisibleSurfaces() {
    std::vector<std::pair<HWND, RECT>> windows;
    {
        auto lock = LockWindows();
        const auto& topLevel = TopLevelWindowsLocked();
        for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
            Window* window = FindWindowLocked(*it);
            if (window && (window->style & WS_VISIBLE) && window->surface) {
                windows.emplace_back(*it, ScreenRectLocked(*window));
            }
        }
    }
    std::vector<PlacedSurface> surfaces;
    for (const auto& [hwnd, rect] : windows) {
        PlacedSurface surface{rect, {}};
        if (testing::ReadWindowSurface(hwnd, surface.snapshot)) {
            // The surface shows from the window's corner, as far as both reach.
            surface.placed.right = rect.left + std::min<LONG>(Width(rect), surface.snapshot.width);
            surface.placed.bottom =
                rect.top + std::min<LONG>(Height(rect), surface.snapshot.height);
            surfaces.push_back(std::move(surface));
        }
    }
    return surfaces;
}

}  // namespace

bool GrabScreen(const RECT& area, std::vector<uint32_t>* pixels) {
    if (!pixels || Width(area) <= 0 || Height(area) <= 0 || Width(area) > kMaxGrabSide ||
        Height(area) > kMaxGrabSide) {
        return false;
    }
    std::vector<uint32_t> out(static_cast<std::size_t>(Width(area)) * Height(area), 0);
    std::vector<RECT> monitors = MonitorRects();
    {
        std::lock_guard lock(Pictures().mutex);
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            auto found = Pictures().pictures.find(i);
            // A picture set for a monitor of another size no longer fits it.
            bool fits = found != Pictures().pictures.end() &&
                        found->second.size() ==
                            static_cast<std::size_t>(Width(monitors[i])) * Height(monitors[i]);
            Paint(area, out, monitors[i], fits ? &found->second : nullptr, Width(monitors[i]),
                  kDesktopColour);
        }
    }
    for (const PlacedSurface& surface : VisibleSurfaces()) {
        Paint(area, out, surface.placed, &surface.snapshot.pixels, surface.snapshot.width, 0);
    }
    *pixels = std::move(out);
    return true;
}

namespace testing {

bool SetDesktopPicture(std::size_t index, std::vector<uint32_t> pixels) {
    std::vector<RECT> monitors = MonitorRects();
    if (index >= monitors.size()) {
        return false;
    }
    std::lock_guard lock(Pictures().mutex);
    if (pixels.empty()) {
        Pictures().pictures.erase(index);
        return true;
    }
    if (pixels.size() !=
        static_cast<std::size_t>(Width(monitors[index])) * Height(monitors[index])) {
        return false;
    }
    Pictures().pictures[index] = std::move(pixels);
    return true;
}

}  // namespace testing
}  // namespace haldor::ui
