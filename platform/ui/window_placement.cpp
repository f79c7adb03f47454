#include "platform/ui/window_placement.h"

#include "platform/base/hresult.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_table.h"

namespace {

using haldor::ui::FindWindowOrFailLocked;
using haldor::ui::Window;

bool IsWholePlacement(const WINDOWPLACEMENT* placement) {
    if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    if (!IsWholePlacement(placement)) {
        return FALSE;
    }
    auto lock = haldor::ui::LockWindows();
    const Window* window = FindWindowOrFailLocked(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const bool minimized = (window->style & WS_MINIMIZE) != 0;
    const bool maximized = (window->style & WS_MAXIMIZE) != 0;
    placement->flags = 0;
    placement->showCmd = minimized   ? SW_SHOWMINIMIZED
                         : maximized ? SW_SHOWMAXIMIZED
                                     : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = minimized || maximized ? window->normalRect : window->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    if (!IsWholePlacement(placement)) {
        return FALSE;
    }
    const RECT& normal = placement->rcNormalPosition;
    bool normalState = false;
    {
        auto lock = haldor::ui::LockWindows();
        Window* window = FindWindowOrFailLocked(hwnd);
        if (window == nullptr) {
            return FALSE;
        }
        normalState = (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
        if (!normalState) {
            window->normalRect = normal;
        }
    }
    if (normalState) {
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}
