// The window table: creating and destroying windows, their family, text, styles, rectangles,
// stored values and properties.
//
// Handles are numbers that are never reused, so a stale handle fails cleanly. A window belongs
// to the thread that created it; its procedure is only ever called on that thread, and never
// again once the window is destroyed. Windows have no display: rectangles are plain state.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_classes.h"

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;  // the double border of a modal dialog
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;  // takes dropped files (WM_DROPFILES)
// Painted after its siblings; for a layered window, clicks go through it to what lies below.
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// CreateWindowExW position and size that mean "let the system choose".
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
// Parent of message-only windows.
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3));

// GetWindowLongPtrW / SetWindowLongPtrW indexes; non-negative indexes address the extra bytes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_ID = -12;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// Creates a window of a registered class, owned by the calling thread. `parent` is the parent
// of a WS_CHILD window and the owner of any other; `menu` is a child's id. Sends WM_NCCREATE
// then WM_CREATE (lParam: the CREATESTRUCTW); FALSE from WM_NCCREATE or -1 from WM_CREATE
// destroys the window again and answers null. Null with ERROR_CANNOT_FIND_WND_CLASS for an
// unknown class, ERROR_INVALID_WINDOW_HANDLE for a parent that is not a window,
// ERROR_INVALID_PARAMETER for a child without a parent. The thread's WH_CBT hooks see the
// window before its first message (hooks.h) and may refuse it. CW_USEDEFAULT gives 0 for a position
// and 0 for a size.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);

// Destroys a window of the calling thread, its owned windows first and its children with it:
// WM_DESTROY goes to each window before its children and WM_NCDESTROY after them. Posted
// messages and timers of the destroyed windows go with them. FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a handle that names no window, ERROR_ACCESS_DENIED from
// another thread.
BOOL DestroyWindow(HWND hwnd);

// TRUE while the handle names a window that is not yet destroyed.
BOOL IsWindow(HWND hwnd);
// The procedure of every class whose windows do nothing special: stores and answers text
// (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH), destroys on WM_CLOSE, validates on WM_PAINT,
// accepts WM_NCCREATE; 0 for the rest.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls `procedure` as a window procedure; the way a subclass chains to the one it replaced.
LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Family. The parent of a child window, or the owner of a top-level one (null for neither).
HWND GetParent(HWND hwnd);
// Moves a child window (WS_CHILD) to the top of `newParent`'s children, keeping its position in
// client coordinates; answers the previous parent. Null for a stale handle, a window that is not
// a child, or a parent that is the window or lies inside it (ERROR_INVALID_PARAMETER).
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
BOOL IsChild(HWND parent, HWND hwnd);
// The thread that owns the window, and its process through `processId` when not null; 0 for a
// handle that names no window.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// Text. GetWindowTextW copies at most `maxCount` - 1 characters and a terminator and answers
// the number copied; SetWindowTextW sends WM_SETTEXT.
int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// The class name; the number of characters copied, 0 on failure.
int GetClassNameW(HWND hwnd, LPWSTR className, int maxCount);

// Stored values: styles, the procedure, the parent, the user value and the class's extra
// bytes. Set answers the previous value; both answer 0 with ERROR_INVALID_WINDOW_HANDLE or
// ERROR_INVALID_INDEX (1413) for an index outside the extra bytes.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
constexpr DWORD ERROR_INVALID_INDEX = 1413;

// Named properties, case-insensitive. SetPropW replaces; RemovePropW answers what it removed.
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND hwnd, LPCWSTR name);
HANDLE RemovePropW(HWND hwnd, LPCWSTR name);

// Rectangles. The window rectangle is in screen coordinates; the client rectangle starts at
// (0, 0) and has the window's size (there is no frame drawn here).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowUnicode(HWND hwnd);
