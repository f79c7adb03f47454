#include "dialogs/monitor_layout.h"

#include <algorithm>

#include "platform/ui/rect_math.h"

namespace {

BOOL AddMonitor(HMONITOR monitor, HDC, RECT* rect, LPARAM layout) {
    reinterpret_cast<MonitorLayout*>(layout)->m_monitors.push_back({*rect, monitor});
    return TRUE;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Replaces each uncovered rectangle that `monitor` overlaps by the pieces of it left, right,
// above and below the monitor. Pieces never overlap the monitor, so the scan passes over them.
void Subtract(std::vector<RECT>& uncovered, const RECT& monitor) {
    for (std::size_t i = 0; i < uncovered.size();) {
        const RECT u = uncovered[i];
        if (!Overlap(monitor, u)) {
            ++i;
            continue;
        }
        uncovered.erase(uncovered.begin() + static_cast<std::ptrdiff_t>(i));
        const RECT pieces[] = {
            {u.left, u.top, monitor.left, u.bottom},
            {std::max(u.left, monitor.right), u.top, u.right, u.bottom},
            {std::max(u.left, monitor.left), u.top, std::min(u.right, monitor.right),
             std::min(u.bottom, monitor.top)},
            {std::max(u.left, monitor.left), std::max(u.top, monitor.bottom),
             std::min(u.right, monitor.right), u.bottom},
        };
        for (const RECT& piece : pieces) {
            if (!haldor::ui::IsEmptyRect(piece)) {
                uncovered.push_back(piece);
            }
        }
    }
}

}  // namespace

void MonitorLayout::Refresh() {
    m_monitors.clear();
    m_uncovered.clear();
    m_virtualScreen = RECT{};
    m_bounds = RECT{};
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(this));
    m_virtualScreen.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    m_virtualScreen.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    m_virtualScreen.right = m_virtualScreen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    m_virtualScreen.bottom = m_virtualScreen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (m_monitors.empty()) {
        m_bounds = m_virtualScreen;
    } else {
        m_bounds = m_monitors.front().m_monitorRect;
        for (const MonitorEntry& monitor : m_monitors) {
            m_bounds.left = std::min(m_bounds.left, monitor.m_monitorRect.left);
            m_bounds.top = std::min(m_bounds.top, monitor.m_monitorRect.top);
            m_bounds.right = std::max(m_bounds.right, monitor.m_monitorRect.right);
            m_bounds.bottom = std::max(m_bounds.bottom, monitor.m_monitorRect.bottom);
        }
    }
    m_uncovered.push_back(m_bounds);
    for (const MonitorEntry& monitor : m_monitors) {
        Subtract(m_uncovered, monitor.m_monitorRect);
    }
}
