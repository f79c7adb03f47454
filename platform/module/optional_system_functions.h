// System functions that not every system offers, and that the program therefore looks up by name
// (GetProcAddress) and calls only when found: the per-monitor and per-window DPI queries, the
// immersive-process test and the media start-up. Callers cast the looked-up address to the
// function types below.
//
// What this platform answers:
// - The DPI queries answer the DPI of the window layer's simulated monitors (ui_testing.h), as
//   the window layer's own calls do.
// - IsImmersiveProcess answers FALSE for the processes of this system, none of which is an
//   immersive (store) app; a fake process of the process table may be one.
// - "mfplat.dll" is absent by default: nothing here decodes or captures through Media
//   Foundation, so the program runs as on a system without it and skips the media start-up.
//   Tests make it present (modules_testing.h) to drive the other branch; its start-up and
//   shut-down then only count their calls.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HWND__;
using HWND = HWND__*;

enum MONITOR_DPI_TYPE {
    MDT_EFFECTIVE_DPI = 0,
    MDT_ANGULAR_DPI = 1,
    MDT_RAW_DPI = 2,
    MDT_DEFAULT = MDT_EFFECTIVE_DPI,
};

// "Shcore.dll" "GetDpiForMonitor"
using GetDpiForMonitorFunction = HRESULT (*)(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX,
                                             UINT* dpiY);
// "User32.dll" "GetDpiForWindow"
using GetDpiForWindowFunction = UINT (*)(HWND window);
// "User32.dll" "IsImmersiveProcess"
using IsImmersiveProcessFunction = BOOL (*)(HANDLE process);
// "mfplat.dll" "MFStartup" and "MFShutdown"
using MFStartupFunction = HRESULT (*)(ULONG version, DWORD flags);
using MFShutdownFunction = HRESULT (*)();

constexpr ULONG MF_VERSION = 0x00020070;
constexpr DWORD MFSTARTUP_NOSOCKET = 0x1;
constexpr DWORD MFSTARTUP_LITE = MFSTARTUP_NOSOCKET;
constexpr DWORD MFSTARTUP_FULL = 0;
constexpr HRESULT MF_E_BAD_STARTUP_VERSION = MakeHresult(0xC00D36E3);

// The functions behind the module table's entries; the program reaches them through
// GetProcAddress only, as it would on a system that may lack them.
namespace system_stand_ins {

// The monitor's DPI on both axes; E_INVALIDARG for a handle that names no monitor, a null
// output or a type outside the three.
HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY);
// The DPI of the monitor that holds most of the window; 0 (the failure answer) for a null
// handle or one that names no window.
UINT GetDpiForWindow(HWND window);
// Whether the process is an immersive app (processes.h IsImmersiveProcessHandle); FALSE with
// ERROR_INVALID_HANDLE for a handle that is no process opened for queries.
BOOL IsImmersiveProcess(HANDLE process);
// Counts the call; MF_E_BAD_STARTUP_VERSION for a version other than MF_VERSION (not counted).
HRESULT MFStartup(ULONG version, DWORD flags);
// Counts the call.
HRESULT MFShutdown();

}  // namespace system_stand_ins
