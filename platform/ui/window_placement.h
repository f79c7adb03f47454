// A window's placement: its show state and the rectangle it has, or goes back to, when neither
// minimized nor maximized. Positions are those of SetWindowPos (screen coordinates for a
// top-level window; the system keeps no separate workspace coordinates here). The minimized and
// maximized positions are not kept: they read (-1, -1) and are ignored when set.
#pragma once

#include "platform/base/types.h"
#include "platform/base/window_placement.h"
#include "platform/gdi/gdi_objects.h"

// FALSE with ERROR_INVALID_PARAMETER for a null placement or a length other than 44, with
// ERROR_INVALID_WINDOW_HANDLE for a stale handle. The show command is SW_SHOWMINIMIZED,
// SW_SHOWMAXIMIZED or SW_SHOWNORMAL.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Gives the window the normal rectangle (at once when it is in its normal state, for its
// restore otherwise) and then the show command, as ShowWindow does. Failures as above.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
