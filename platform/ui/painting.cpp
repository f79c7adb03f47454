#include "platform/ui/painting.h"

#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/rect_math.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_surface_area.h"
#include "platform/ui/window_table.h"

using haldor::ui::FindWindowLocked;
using haldor::ui::IsEmptyRect;
using haldor::ui::LockWindows;
using haldor::ui::Window;

namespace {

// Changes the update region under the lock, then tells the window's queue whether it waits for
// paint.
template <class Change>
BOOL ChangeUpdate(HWND hwnd, Change change) {
    std::shared_ptr<haldor::ui::ThreadQueue> queue;
    bool needed = false;
    {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        needed = change(*window);
        queue = window->queue;
    }
    if (queue) {  // another program's window paints itself
        queue->SetPaintNeeded(hwnd, needed);
    }
    return TRUE;
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return ChangeUpdate(hwnd, [&](Window& window) {
        RECT added = rect ? *rect : haldor::ui::ClientRectLocked(window);
        RECT& update = window.updateRect;
        if (IsEmptyRect(update)) {
            update = added;
        } else if (!IsEmptyRect(added)) {
            update =
                RECT{std::min(update.left, added.left), std::min(update.top, added.top),
                     std::max(update.right, added.right), std::max(update.bottom, added.bottom)};
        }
        window.eraseOnPaint = window.eraseOnPaint || erase;
        return true;
    });
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return ChangeUpdate(hwnd, [&](Window& window) {
        RECT& update = window.updateRect;
        bool covered = !rect || (rect->left <= update.left && rect->top <= update.top &&
                                 rect->right >= update.right && rect->bottom >= update.bottom);
        if (covered) {
            update = RECT{};
            window.eraseOnPaint = false;
            return false;
        }
        return true;
    });
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rect) {
        *rect = window->updateRect;
    }
    return IsEmptyRect(window->updateRect) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    RECT update{};
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (GetUpdateRect(hwnd, &update, FALSE)) {
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    bool erase = false;
    {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        paint->rcPaint = window->updateRect;
        erase = window->eraseOnPaint;
    }
    ValidateRect(hwnd, nullptr);
    // Painting lands in the window's surface; a window with nothing to paint, or too large for
    // a surface DC, paints into a screen-sized context that keeps nothing.
    paint->hdc = haldor::ui::CreatePaintDc(hwnd, paint->rcPaint);
    if (paint->hdc == nullptr) {
        paint->hdc = GetDC(nullptr);
    }
    if (erase) {
        paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0)
                            ? FALSE
                            : TRUE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc) {
        ReleaseDC(nullptr, paint->hdc);
    }
    return TRUE;
}
