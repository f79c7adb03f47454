// What the capture pickers and menus ask of other programs' windows: a list of the top-level
// windows that also reaches the frames of store apps, whether a window is worth offering for
// capture, and a suffix test on paths. They keep no state; the window lists are snapshots, so a
// window may be gone by the time a callback sees it.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/window_position.h"

// Calls `callback` with `context` for the store-app frames that the top-level enumeration does
// not report (first, in the order found), then for every top-level window in z-order, until it
// answers FALSE. True when every call answered TRUE; false when it stopped, when the windows
// cannot be listed, and for a null callback (ERROR_INVALID_PARAMETER).
bool EnumTopLevelWindows(WNDENUMPROC callback, LPARAM context);

// Whether the window may be offered as a capture target: a visible window of another program,
// not fully transparent, with a size and a title, that is not the desktop shell, a taskbar, a
// bare core window or this program's capture frame, and is not cloaked; minimised windows only
// with `includeMinimised`. A store app's frame must belong to the frame host, and without
// `includeMinimised` show its app's core window.
bool IsCapturableWindow(HWND window, bool includeMinimised);

// The EnumTopLevelWindows callback that appends the window to the std::vector<HWND> `windows`
// points to when it is capturable, minimised ones included. Always TRUE.
BOOL CollectCapturableWindow(HWND window, LPARAM windows);

// The checks every list of capture targets makes: a visible window with a size, not the
// desktop, of another process, whose title is neither empty, this program's capture frame nor
// the desktop shell's.
bool IsTitledWindowOfAnotherProgram(HWND window);

// Whether `text` ends with `suffix`, letters compared without case. A null suffix answers
// false, an empty one true; a null text is empty.
bool StringEndsWithNoCase(const WCHAR* text, const WCHAR* suffix);
