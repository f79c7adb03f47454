// The process-wide window table behind window_functions.h: classes, windows and the lock
// that guards both. Internal to the window facility.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/region_shape.h"
#include "platform/ui/window_classes.h"

namespace haldor::ui {

class ThreadQueue;
struct WindowSurface;

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    WNDCLASSEXW info{};
    int liveWindows = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // in the parent's client coordinates; screen coordinates for top-level windows
    RECT normalRect{};  // where a maximized or minimized window goes back to
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, topmost first
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<BYTE> extraBytes;
    std::vector<std::pair<std::u16string, HANDLE>> properties;
    RECT updateRect{};  // client coordinates; empty when nothing waits to be painted
    bool eraseOnPaint = false;
    bool destroying = false;
    // A dialog's default push button (DM_SETDEFID); 0 when none was named.
    UINT dialogDefaultId = 0;
    // The part of the window that is there (regions.h), in window coordinates; none: all of it.
    std::optional<RegionShape> region;
    // The pixels the window shows (window_surface.h), from its top-left corner; made by the
    // first present or window DC.
    std::shared_ptr<WindowSurface> surface;
    // The non-client frame's thickness at each side. The system draws no frames here, so it is
    // none unless a test gives the window one (ui_testing.h SetNonClientFrame).
    RECT frame{};
    // How often the system's own frame painting ran (the default WM_NCPAINT and WM_NCACTIVATE).
    int systemFramePaints = 0;
    // Another program's window (test data, foreign_windows.h): its process, 0 for our own
    // windows, and what only such windows have here.
    DWORD processId = 0;
    bool cloaked = false;
    bool immersive = false;  // left out of EnumWindows
    std::u16string applicationId;
    // SetLayeredWindowAttributes / UpdateLayeredWindow state.
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;
    DWORD layeredFlags = 0;
};

// Every field of every class and window is read and written under this lock. It is never held
// while a window procedure runs, and it is taken after a queue's lock, never before.
std::unique_lock<std::mutex> LockWindows();

// The window a handle names while it is alive; null otherwise. Call with the lock held.
Window* FindWindowLocked(HWND hwnd);
// As FindWindowLocked, also setting ERROR_INVALID_WINDOW_HANDLE as the last error when the
// handle names no window. Call with the lock held.
Window* FindWindowOrFailLocked(HWND hwnd);
// As FindWindowLocked, taking the lock itself; a copy of the pointer stays valid as long as
// the shared pointer is held.
std::shared_ptr<Window> FindWindowShared(HWND hwnd);
// Adds a window under a new handle that no earlier window had. Call with the lock held.
HWND AddWindowLocked(std::shared_ptr<Window> window);
// Takes the window out of the table and of its parent's child list. Call with the lock held.
void RemoveWindowLocked(HWND hwnd);
// The screen position of the window's client origin: its rectangle's top-left corner moved in
// by the frame. Call with the lock held.
POINT ScreenOriginLocked(const Window& window);
// The client area in client coordinates: the window's size less the frame. Call with the lock
// held.
RECT ClientRectLocked(const Window& window);
// The window's rectangle in screen coordinates. Call with the lock held.
RECT ScreenRectLocked(const Window& window);
// Top-level windows in z-order, topmost first. Call with the lock held.
std::vector<HWND>& TopLevelWindowsLocked();
// The list the window sits in: its parent's children, or the top-level windows. Null for a
// child whose parent is gone. Call with the lock held.
std::vector<HWND>* SiblingsLocked(const Window& window);

// The class a name or atom names; null when none. Call with the lock held.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom);
// Adds a class; false when the name is taken. Call with the lock held.
bool AddClassLocked(std::shared_ptr<WindowClass> windowClass);
bool RemoveClassLocked(const std::shared_ptr<WindowClass>& windowClass);

}  // namespace haldor::ui
