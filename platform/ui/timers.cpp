#include "platform/ui/timers.h"

#include <algorithm>

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_table.h"

namespace {

// A window's timers live in its own thread's queue, and only that thread may change them.
bool WindowIsOwnedHere(HWND hwnd) {
    if (hwnd == nullptr) {
        return true;
    }
    auto lock = haldor::ui::LockWindows();
    haldor::ui::Window* window = haldor::ui::FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (window->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc) {
    if (!WindowIsOwnedHere(hwnd)) {
        return 0;
    }
    UINT period = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    UINT_PTR setId = haldor::ui::CurrentQueue().SetTimer(hwnd, id, period, timerProc);
    // A window timer answers 1 when its id is 0, which would read as failure otherwise.
    return hwnd == nullptr ? setId : (setId != 0 ? setId : 1);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    if (!WindowIsOwnedHere(hwnd)) {
        return FALSE;
    }
    if (!haldor::ui::CurrentQueue().KillTimer(hwnd, id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
