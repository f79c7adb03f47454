// What window and screen capture tell of other programs' windows: which top-level windows may
// be offered for capture, and a chosen window's title, class, process, process image and
// application identity. A packaged application shows its content in a core window inside a
// frame window that a host process owns, so the process questions look through the frame.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/ui_messages.h"

// The frame window a packaged application's content lives under, which a host process owns, and
// the class of that content's own window inside it, which the application's process owns.
inline constexpr const WCHAR* kAppFrameWindowClass = u"ApplicationFrameWindow";
inline constexpr const WCHAR* kCoreWindowClass = u"Windows.UI.Core.CoreWindow";

// The frame's first child window whose class is exactly the core window's; null for none.
HWND FindCoreWindow(HWND frame);

// The enumeration callback of EnumTopLevelWindows: appends the window to the list of handles that
// `windows` points to (a std::vector<HWND>) when it may be captured. Always TRUE (go on).
BOOL EnumCapturableWindowsProc(HWND window, LPARAM windows);

// The window's class name, at most 255 characters; empty for a null window.
void GetWindowClassName(HWND window, CString& className);
// Replaces `id` with the window's application user model id when it has one; otherwise `id`
// stays as it was.
void GetWindowAppUserModelId(HWND window, CString& id);
// The application user model id, or when the window has none the image path of its process;
// empty for a null window.
void GetWindowAppIdentity(HWND window, CString& identity);
// Replaces `imageName` with the image path of the process that owns the window (for a frame
// window: of its core window, or of the frame when it has none); otherwise it stays as it was.
void GetWindowProcessImageName(HWND window, CString& imageName);
// The id of the process that owns the window, looking through a frame window to its core
// window; 0 for a null window and for a frame without a core window.
DWORD GetWindowProcessId(HWND window);
// The window's title; empty for a null window.
void GetWindowTextString(HWND window, CString& title);
