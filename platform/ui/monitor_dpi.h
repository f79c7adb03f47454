// The DPI each simulated monitor is set to, for the system's optional per-monitor and per-window
// DPI queries (platform/module/optional_system_functions.h), which report what the window layer
// holds rather than a fixed value.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/monitors.h"

namespace haldor::ui {

// The monitor's DPI; 0 for a handle that names no monitor.
UINT DpiOfMonitor(HMONITOR monitor);

}  // namespace haldor::ui
