#include "platform/ui/window_focus.h"

#include "platform/base/hresult.h"
#include "platform/kernel/threads.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/win_events.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

using haldor::ui::Input;
using haldor::ui::LockInput;

namespace {

// Swaps one slot of the input state and answers what it held.
HWND Exchange(HWND haldor::ui::InputState::*slot, HWND hwnd) {
    auto lock = LockInput();
    HWND previous = Input().*slot;
    Input().*slot = hwnd;
    return previous;
}

HWND Read(HWND haldor::ui::InputState::*slot) {
    auto lock = LockInput();
    return Input().*slot;
}

bool IsLiveOrNull(HWND hwnd) {
    if (hwnd == nullptr || IsWindow(hwnd)) {
        return true;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

}  // namespace

HWND SetFocus(HWND hwnd) {
    if (!IsLiveOrNull(hwnd)) {
        return nullptr;
    }
    if (hwnd) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        if (root != GetActiveWindow()) {
            SetActiveWindow(root);
        }
    }
    HWND previous = Exchange(&haldor::ui::InputState::focus, hwnd);
    if (previous == hwnd) {
        return previous;
    }
    if (previous && IsWindow(previous)) {
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (hwnd) {
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    return Read(&haldor::ui::InputState::focus);
}

HWND SetActiveWindow(HWND hwnd) {
    if (!IsLiveOrNull(hwnd)) {
        return nullptr;
    }
    HWND previous = Exchange(&haldor::ui::InputState::active, hwnd);
    if (previous == hwnd) {
        return previous;
    }
    if (previous && IsWindow(previous)) {
        SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    }
    if (hwnd) {
        SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
        // The activated window takes the focus unless one of its own windows has it.
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) {
            SetFocus(hwnd);
        }
    }
    return previous;
}

HWND GetActiveWindow() {
    return Read(&haldor::ui::InputState::active);
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    HWND root = GetAncestor(hwnd, GA_ROOT);
    HWND previous = Exchange(&haldor::ui::InputState::foreground, root);
    SetActiveWindow(root);
    if (previous != root) {
        DWORD processId = 0;
        DWORD threadId = GetWindowThreadProcessId(root, &processId);
        haldor::ui::RaiseWinEvent(EVENT_SYSTEM_FOREGROUND, root, processId, threadId);
    }
    return TRUE;
}

HWND GetForegroundWindow() {
    return Read(&haldor::ui::InputState::foreground);
}

HWND SetCapture(HWND hwnd) {
    if (!IsLiveOrNull(hwnd)) {
        return nullptr;
    }
    HWND previous = Exchange(&haldor::ui::InputState::capture, hwnd);
    if (previous && previous != hwnd && IsWindow(previous)) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = Exchange(&haldor::ui::InputState::capture, nullptr);
    if (previous && IsWindow(previous)) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return Read(&haldor::ui::InputState::capture);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const bool wasDisabled = (style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) {
        return wasDisabled ? TRUE : FALSE;
    }
    SetWindowLongW(hwnd, GWL_STYLE,
                   static_cast<LONG>(enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED)));
    HWND focus = GetFocus();
    if (!enable && (focus == hwnd || IsChild(hwnd, focus))) {
        SetFocus(nullptr);
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
    if (!info || info->cbSize != sizeof(GUITHREADINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    haldor::ui::InputState state;
    {
        auto lock = LockInput();
        state = Input();
    }
    if (threadId == 0) {
        threadId = GetWindowThreadProcessId(state.foreground, nullptr);
    }
    auto ofThread = [threadId](HWND hwnd) {
        return threadId != 0 && GetWindowThreadProcessId(hwnd, nullptr) == threadId ? hwnd
                                                                                    : nullptr;
    };
    *info = GUITHREADINFO{sizeof(GUITHREADINFO),
                          0,
                          ofThread(state.active),
                          ofThread(state.focus),
                          ofThread(state.capture),
                          nullptr,
                          nullptr,
                          nullptr,
                          RECT{}};
    return TRUE;
}
