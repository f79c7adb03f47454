// Placing, showing and finding windows, and mapping coordinates between them.
//
// SetWindowPos sends WM_WINDOWPOSCHANGING (a handler may change the WINDOWPOS it points to),
// then WM_WINDOWPOSCHANGED; DefWindowProcW answers the first with WM_GETMINMAXINFO when the
// size changes and the second with WM_MOVE and WM_SIZE, as on the platform.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2));

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// GetAncestor relations.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Moves, sizes, reorders, shows or hides a window of any thread (its messages are sent to its
// thread). Positions are in the parent's client coordinates, screen coordinates for a top-level
// window. FALSE with ERROR_INVALID_WINDOW_HANDLE for a stale handle.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Shows, hides, minimizes, maximizes (to the work area of the window's monitor) or restores; sends
// WM_SHOWWINDOW when the visibility changes and WM_SIZE with SIZE_MINIMIZED or SIZE_MAXIMIZED for
// those. Answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Coordinate mapping; a null window means the screen. MapWindowPoints answers the offset it
// applied, x in the low word and y in the high word.
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// The deepest visible, enabled-or-not window under a screen point, topmost first; null over the
// bare desktop.
HWND WindowFromPoint(POINT point);

// The window rectangle that gives the client rectangle `rect` for the styles. Windows have no
// frame here (the client area is the whole window, see GetClientRect), so the rectangle stays
// as it is, whatever the styles. FALSE with ERROR_INVALID_PARAMETER for a null rectangle.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND GetAncestor(HWND hwnd, UINT relation);
// The desktop, which holds the top-level windows. It has no entry in the window table here: a
// fixed handle that no window ever has, so it can be compared with but not asked about.
HWND GetDesktopWindow();

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Calls `proc` for each top-level window in z-order (topmost first) until it answers FALSE.
// Store apps' windows are left out, as on the platform since version 8 (ui_testing.h).
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// Calls `proc` for each descendant of `parent`, depth first in z-order; a null parent
// enumerates the top-level windows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// The first window, after `childAfter` among the children of `parent` (top-level windows when
// null), whose class and text match; a null class or text matches any. Names compare
// case-insensitively.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
