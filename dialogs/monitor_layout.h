// The arrangement of the monitors: each one's rectangle, the virtual screen, the smallest
// rectangle holding all monitors and the parts of it that no monitor covers. The region picker
// and the screen sources refresh a copy of their own when they need it.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/ui/monitors.h"

struct MonitorEntry {
    RECT m_monitorRect{};  // screen coordinates
    HMONITOR m_monitorHandle = nullptr;
};

class MonitorLayout {
public:
    // Reads the monitors (in the system's order) and the virtual screen again, then works out
    // the bounds and the uncovered parts.
    void Refresh();

    std::vector<MonitorEntry> m_monitors;
    // The parts of m_bounds that no monitor covers, as rectangles that do not overlap.
    std::vector<RECT> m_uncovered;
    RECT m_virtualScreen{};
    // The smallest rectangle that holds every monitor; the virtual screen without monitors.
    RECT m_bounds{};
};
