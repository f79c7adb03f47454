// Test hooks of the non-client frame, which the system would give a window by its styles.
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_table.h"

namespace haldor::ui::testing {

bool SetNonClientFrame(HWND hwnd, const RECT& frame) {
    RECT rect{};
    {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window) {
            return false;
        }
        window->frame = frame;
        rect = window->rect;
    }
    // The client area changed size and place: the window hears of it as of any change.
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

int CountSystemFramePaints(HWND hwnd) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    return window ? window->systemFramePaints : -1;
}

}  // namespace haldor::ui::testing
