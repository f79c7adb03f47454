// The simulated desktop's monitors and the system metrics that follow from them. By default
// there is one 1920 × 1080 monitor at 96 DPI; tests set others (ui_testing.h).
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/ui_messages.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

struct MONITORINFOEXW : MONITORINFO {
    WCHAR szDevice[CCHDEVICENAME];
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

// Calls `proc` for each monitor that meets `clip` (screen coordinates; null for all) with the
// part of it inside `clip`, until it answers FALSE. The device context is ignored.
BOOL EnumDisplayMonitors(HDC hdc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
// The monitor that holds the point, or most of the rectangle or window; otherwise null, the
// primary monitor or the nearest one, as `flags` says.
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
// Fills a MONITORINFO, or a MONITORINFOEXW when cbSize says so; FALSE for a stale monitor or
// another size.
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
// The DPI of the monitor that holds most of the window; 96 for a stale handle.
UINT GetDpiForWindow(HWND hwnd);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

// Screen sizes from the primary monitor, the virtual screen from all of them, icon and cursor
// sizes at 96 DPI; 0 for an index not kept here.
int GetSystemMetrics(int index);
