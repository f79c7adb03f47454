// The DPI a window is shown at, by the best query the system offers: the per-window query, else
// the per-monitor one, else the screen's. Page sizes, minimum sizes and remembered placements
// are kept in 96-DPI units and scaled with it.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

// Sets both DPIs and answers true when one was found: the per-window query's answer on both
// axes (an answer of 0 is a failure, not tried further); without that query, the effective DPI
// of the monitor MonitorFromWindow(window, monitorFlags) gives; without that one either, the
// screen's LOGPIXELSX and LOGPIXELSY. False, with nothing set, for a null window or output.
bool GetWindowDpi(HWND window, UINT* dpiX, UINT* dpiY, DWORD monitorFlags);
