// Window and thread timers on the platform clock (the manual clock in tests).
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Starts (or, for the same window and id, restarts) a timer that makes WM_TIMER every
// `elapseMs` (clamped to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM) for `hwnd`, which must belong
// to the calling thread. With a null window the timer is the thread's and gets a new id, which
// is answered. A `timerProc` receives the message from DispatchMessageW instead of the window
// procedure. 0 on failure (ERROR_INVALID_WINDOW_HANDLE, ERROR_ACCESS_DENIED for another thread's
// window).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc);
// Stops the timer; a WM_TIMER it already made is not taken back. FALSE when there is none.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
