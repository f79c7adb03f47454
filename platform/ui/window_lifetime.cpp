// Creating and destroying windows.
#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

using haldor::ui::FindClassLocked;
using haldor::ui::FindWindowLocked;
using haldor::ui::LockWindows;
using haldor::ui::Window;

namespace {

LONG DefaultIfUnset(int value) {
    return value == CW_USEDEFAULT ? 0 : value;
}

// Sends WM_DESTROY to `hwnd`, destroys its children, then sends WM_NCDESTROY and takes it
// out of the table.
void DestroyTree(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        auto lock = LockWindows();
        if (Window* window = FindWindowLocked(hwnd)) {
            children = window->children;
        }
    }
    for (HWND child : children) {
        {
            auto lock = LockWindows();
            Window* window = FindWindowLocked(child);
            if (!window || window->destroying) {
                continue;
            }
            window->destroying = true;
        }
        DestroyTree(child);
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    std::shared_ptr<haldor::ui::ThreadQueue> queue;
    {
        auto lock = LockWindows();
        if (Window* window = FindWindowLocked(hwnd)) {
            queue = window->queue;
            haldor::ui::RemoveWindowLocked(hwnd);
        }
    }
    if (queue) {
        queue->PurgeWindow(hwnd);
    }
    haldor::ui::ForgetInputWindow(hwnd);
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    auto queue = haldor::ui::CurrentQueueShared();
    if (parent == HWND_MESSAGE) {
        parent = nullptr;
    }
    auto window = std::make_shared<Window>();
    HWND hwnd = nullptr;
    {
        auto lock = LockWindows();
        auto windowClass = FindClassLocked(className);
        if (!windowClass) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parentWindow = parent ? FindWindowLocked(parent) : nullptr;
        if (parent && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !parentWindow) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        window->windowClass = windowClass;
        window->procedure = windowClass->info.lpfnWndProc;
        window->threadId = queue->ThreadId();
        window->queue = queue;
        window->style = style;
        window->exStyle = exStyle;
        window->instance = instance;
        window->extraBytes.resize(static_cast<std::size_t>(windowClass->info.cbWndExtra));
        LONG left = DefaultIfUnset(x);
        LONG top = DefaultIfUnset(y);
        if (style & WS_CHILD) {
            window->parent = parent;
            window->id = reinterpret_cast<LONG_PTR>(menu);
        } else if (parentWindow) {
            // The owner of a top-level window is always a top-level window.
            while (parentWindow->style & WS_CHILD) {
                parentWindow = FindWindowLocked(parentWindow->parent);
            }
            window->owner = parentWindow->handle;
        }
        window->rect = RECT{left, top, left + DefaultIfUnset(width), top + DefaultIfUnset(height)};
        window->normalRect = window->rect;
        windowClass->liveWindows++;
        hwnd = haldor::ui::AddWindowLocked(std::move(window));
    }
    CREATESTRUCTW create{param,
                         instance,
                         menu,
                         parent,
                         DefaultIfUnset(height),
                         DefaultIfUnset(width),
                         DefaultIfUnset(y),
                         DefaultIfUnset(x),
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    // The creation hook sees the window before its first message and may veto it.
    CBT_CREATEWNDW hookInfo{&create, nullptr};
    if (haldor::ui::CallThreadHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                                    reinterpret_cast<LPARAM>(&hookInfo)) != 0) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, createParam) ||
        SendMessageW(hwnd, WM_CREATE, 0, createParam) == -1) {
        // The window refused to be made.
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window->threadId != GetCurrentThreadId() || window->processId != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (window->destroying) {
            return TRUE;
        }
        window->destroying = true;
        for (HWND other : haldor::ui::TopLevelWindowsLocked()) {
            if (Window* candidate = FindWindowLocked(other); candidate->owner == hwnd) {
                owned.push_back(other);
            }
        }
    }
    for (HWND other : owned) {
        DestroyWindow(other);
    }
    DestroyTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    auto lock = LockWindows();
    return FindWindowLocked(hwnd) != nullptr;
}
