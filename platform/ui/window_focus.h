// Focus, activation, capture, foreground and enabling, with the messages each change sends:
// WM_KILLFOCUS/WM_SETFOCUS, WM_ACTIVATE, WM_CAPTURECHANGED, WM_ENABLE.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

// WM_ACTIVATE states (low word of wParam).
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// Gives the keyboard focus to `hwnd` (null: to nobody), activating its top-level window first.
// Answers the window that had it; null with ERROR_INVALID_WINDOW_HANDLE for a stale handle.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Makes a top-level window the active one; answers the one that was.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// Brings the window's top-level window to the foreground and activates it.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Sends pointer input to `hwnd` whatever is under the cursor; answers the previous capture.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Enables or disables input to the window; answers TRUE when it was disabled before. Disabling
// the focus window takes the focus away.
BOOL EnableWindow(HWND hwnd, BOOL enable);

struct GUITHREADINFO {
    DWORD cbSize;
    DWORD flags;
    HWND hwndActive;
    HWND hwndFocus;
    HWND hwndCapture;
    HWND hwndMenuOwner;
    HWND hwndMoveSize;
    HWND hwndCaret;
    RECT rcCaret;
};

// The active, focus and capture windows of a thread (0: the foreground window's thread), each
// only when it belongs to that thread; there is no caret, menu mode or move loop here. FALSE
// with ERROR_INVALID_PARAMETER for a null record or a wrong cbSize.
BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info);
