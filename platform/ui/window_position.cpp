#include "platform/ui/window_position.h"

#include <algorithm>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/painting.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

using haldor::ui::FindWindowLocked;
using haldor::ui::FindWindowOrFailLocked;
using haldor::ui::LockWindows;
using haldor::ui::Window;

namespace {

// Where minimized windows go, out of sight, as on the platform.
constexpr int kMinimizedPosition = -32000;
constexpr int kMinimizedWidth = 160;
constexpr int kMinimizedHeight = 28;

void ReorderLocked(Window& window, HWND insertAfter) {
    std::vector<HWND>* siblings = haldor::ui::SiblingsLocked(window);
    if (!siblings) {
        return;
    }
    std::erase(*siblings, window.handle);
    auto position = siblings->begin();
    if (insertAfter == HWND_BOTTOM) {
        position = siblings->end();
    } else if (insertAfter == HWND_TOPMOST) {
        window.exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
        window.exStyle &= ~WS_EX_TOPMOST;
    } else if (insertAfter != HWND_TOP) {
        auto after = std::find(siblings->begin(), siblings->end(), insertAfter);
        position = after == siblings->end() ? siblings->begin() : after + 1;
    }
    siblings->insert(position, window.handle);
}

POINT ClientOrigin(HWND hwnd, bool* ok) {
    if (hwnd == nullptr) {
        return POINT{0, 0};
    }
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        *ok = false;
        return POINT{0, 0};
    }
    return haldor::ui::ScreenOriginLocked(*window);
}

RECT WorkAreaOf(HWND hwnd) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// Inside the window's rectangle and, when it has one, its region.
bool IsUnderLocked(const Window& window, POINT point) {
    RECT rect = haldor::ui::ScreenRectLocked(window);
    if (!Contains(rect, point)) {
        return false;
    }
    return !window.region || window.region->Contains(point.x - rect.left, point.y - rect.top);
}

HWND DeepestAtLocked(const std::vector<HWND>& candidates, POINT point) {
    for (HWND hwnd : candidates) {
        Window* window = FindWindowLocked(hwnd);
        if (window && (window->style & WS_VISIBLE) && IsUnderLocked(*window, point)) {
            HWND child = DeepestAtLocked(window->children, point);
            return child ? child : hwnd;
        }
    }
    return nullptr;
}

void CollectDescendantsLocked(const Window& window, std::vector<HWND>& found) {
    for (HWND child : window.children) {
        found.push_back(child);
        if (Window* childWindow = FindWindowLocked(child)) {
            CollectDescendantsLocked(*childWindow, found);
        }
    }
}

BOOL CallEach(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !proc(hwnd, lParam)) {
            break;
        }
    }
    return TRUE;
}

bool NameMatches(const std::u16string& name, LPCWSTR wanted) {
    return wanted == nullptr || _wcsicmp(name.c_str(), wanted) == 0;
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS position{hwnd, insertAfter, x, y, cx, cy, flags};
    {
        auto lock = LockWindows();
        Window* window = FindWindowOrFailLocked(hwnd);
        if (!window) {
            return FALSE;
        }
        if (flags & SWP_NOMOVE) {
            position.x = window->rect.left;
            position.y = window->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            position.cx = window->rect.right - window->rect.left;
            position.cy = window->rect.bottom - window->rect.top;
        }
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    }
    position.hwnd = hwnd;  // a handler may change the placement, not the window
    bool resized = false;
    bool shown = false;
    {
        auto lock = LockWindows();
        Window* window = FindWindowOrFailLocked(hwnd);
        if (!window) {
            return FALSE;
        }
        RECT& rect = window->rect;
        if (!(position.flags & SWP_NOMOVE)) {
            rect = RECT{position.x, position.y, position.x + (rect.right - rect.left),
                        position.y + (rect.bottom - rect.top)};
        }
        if (!(position.flags & SWP_NOSIZE)) {
            resized =
                position.cx != rect.right - rect.left || position.cy != rect.bottom - rect.top;
            rect.right = rect.left + std::max(position.cx, 0);
            rect.bottom = rect.top + std::max(position.cy, 0);
        }
        if (!(position.flags & SWP_NOZORDER)) {
            ReorderLocked(*window, position.hwndInsertAfter);
        }
        if (position.flags & SWP_SHOWWINDOW) {
            shown = !(window->style & WS_VISIBLE);
            window->style |= WS_VISIBLE;
        } else if (position.flags & SWP_HIDEWINDOW) {
            window->style &= ~WS_VISIBLE;
        }
    }
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if ((resized || shown) && !(position.flags & SWP_NOREDRAW)) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int command) {
    DWORD style = 0;
    {
        auto lock = LockWindows();
        Window* window = FindWindowOrFailLocked(hwnd);
        if (!window) {
            return FALSE;
        }
        style = window->style;
    }
    const bool wasVisible = (style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    }
    const UINT keepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Minimizing and maximizing remember the normal place; restoring goes back to it.
    auto setState = [&](DWORD state) {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window) {
            return RECT{};
        }
        if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
            window->normalRect = window->rect;
        }
        window->style = (window->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
        return window->normalRect;
    };
    switch (command) {
        case SW_HIDE:
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keepPlace | SWP_HIDEWINDOW);
            break;
        case SW_SHOWMAXIMIZED:
            if (!(style & WS_MAXIMIZE)) {
                RECT work = WorkAreaOf(hwnd);
                setState(WS_MAXIMIZE);
                SetWindowPos(hwnd, nullptr, work.left, work.top, work.right - work.left,
                             work.bottom - work.top, SWP_NOZORDER | SWP_SHOWWINDOW);
            }
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            if (!(style & WS_MINIMIZE)) {
                setState(WS_MINIMIZE);
                SetWindowPos(hwnd, nullptr, kMinimizedPosition, kMinimizedPosition, kMinimizedWidth,
                             kMinimizedHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            }
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                RECT normal = setState(0);
                SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                             normal.bottom - normal.top, SWP_NOZORDER | SWP_SHOWWINDOW);
                break;
            }
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keepPlace | SWP_SHOWWINDOW);
            break;
        default:
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keepPlace | SWP_SHOWWINDOW);
            break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    bool ok = hwnd != nullptr && point != nullptr;
    POINT origin = ClientOrigin(hwnd, &ok);
    if (!ok) {
        return FALSE;
    }
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    bool ok = hwnd != nullptr && point != nullptr;
    POINT origin = ClientOrigin(hwnd, &ok);
    if (!ok) {
        return FALSE;
    }
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    bool ok = points != nullptr || count == 0;
    POINT fromOrigin = ClientOrigin(from, &ok);
    POINT toOrigin = ClientOrigin(to, &ok);
    if (!ok) {
        return 0;
    }
    LONG dx = fromOrigin.x - toOrigin.x;
    LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);  // 0 is also a valid offset
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT point) {
    auto lock = LockWindows();
    return DeepestAtLocked(haldor::ui::TopLevelWindowsLocked(), point);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

HWND GetDesktopWindow() {
    // Below the first window handle the table gives out.
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10008));
}

HWND GetAncestor(HWND hwnd, UINT relation) {
    auto lock = LockWindows();
    Window* window = FindWindowOrFailLocked(hwnd);
    if (!window) {
        return nullptr;
    }
    // There is no desktop window here: a top-level window's parent is null.
    if (relation == GA_PARENT) {
        return (window->style & WS_CHILD) ? window->parent : nullptr;
    }
    while ((window->style & WS_CHILD) && FindWindowLocked(window->parent)) {
        window = FindWindowLocked(window->parent);
    }
    if (relation == GA_ROOTOWNER) {
        while (Window* owner = FindWindowLocked(window->owner)) {
            window = owner;
        }
    } else if (relation != GA_ROOT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window->handle;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> windows;
    {
        auto lock = LockWindows();
        for (HWND hwnd : haldor::ui::TopLevelWindowsLocked()) {
            const Window* window = FindWindowLocked(hwnd);
            if (window != nullptr && !window->immersive) {
                windows.push_back(hwnd);
            }
        }
    }
    return CallEach(windows, proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (parent == nullptr) {
        return EnumWindows(proc, lParam);
    }
    std::vector<HWND> windows;
    {
        auto lock = LockWindows();
        Window* window = FindWindowOrFailLocked(parent);
        if (!window) {
            return FALSE;
        }
        CollectDescendantsLocked(*window, windows);
    }
    return CallEach(windows, proc, lParam);
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    auto lock = LockWindows();
    const std::vector<HWND>* candidates = &haldor::ui::TopLevelWindowsLocked();
    if (parent != nullptr) {
        Window* parentWindow = FindWindowOrFailLocked(parent);
        if (!parentWindow) {
            return nullptr;
        }
        candidates = &parentWindow->children;
    }
    auto start = candidates->begin();
    if (childAfter != nullptr) {
        start = std::find(candidates->begin(), candidates->end(), childAfter);
        if (start == candidates->end()) {
            return nullptr;
        }
        ++start;
    }
    // Classes compare by name, as other programs' windows have classes we never registered.
    std::u16string wantedClass;
    if (className != nullptr && IS_INTRESOURCE(className)) {
        auto atomClass = haldor::ui::FindClassLocked(className);
        if (!atomClass) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        wantedClass = atomClass->name;
        className = wantedClass.c_str();
    }
    for (auto it = start; it != candidates->end(); ++it) {
        Window* window = FindWindowLocked(*it);
        if (window && NameMatches(window->windowClass->name, className) &&
            NameMatches(window->text, windowName)) {
            return *it;
        }
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return FindWindowExW(nullptr, nullptr, className, windowName);
}
