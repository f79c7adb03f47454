// Input injection for tests (ui_testing.h).
#include <optional>

#include "platform/clock/clock.h"
#include "platform/ui/cursors.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_table.h"

namespace haldor::ui::testing {
namespace {

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
    auto lock = LockWindows();
    Window* window = FindWindowLocked(hwnd);
    return window ? window->queue : nullptr;
}

Delivery QueueInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam, POINT cursor,
                    DWORD kind) {
    auto queue = QueueOfWindow(target);
    if (!queue) {
        return Delivery::kNoTarget;
    }
    MSG msg{target, message, wParam, lParam, GetTickCount(), cursor};
    return queue->PostInput(msg, kind) == 0 ? Delivery::kQueued : Delivery::kNoTarget;
}

HWND KeyTarget() {
    HWND focus = GetFocus();
    return focus ? focus : GetActiveWindow();
}

bool SetKey(BYTE virtualKey, bool down) {
    auto lock = LockInput();
    return SetKeyEntry(Input().keys, virtualKey, down);
}

// The side-specific keys also move their generic key.
std::optional<BYTE> GenericKey(BYTE virtualKey) {
    switch (virtualKey) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return std::nullopt;
    }
}

// The flags as of the event: the injected state, not what has been retrieved.
WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (GetAsyncKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (GetAsyncKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (GetAsyncKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    if (GetAsyncKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetAsyncKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PackPoint(POINT point) {
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(point.x)),
                                        static_cast<WORD>(static_cast<SHORT>(point.y))));
}

struct ButtonChange {
    UINT message;
    BYTE key;
    bool down;
};

ButtonChange ButtonOf(PointerAction action) {
    switch (action) {
        case PointerAction::kLeftDown:
            return {WM_LBUTTONDOWN, VK_LBUTTON, true};
        case PointerAction::kLeftUp:
            return {WM_LBUTTONUP, VK_LBUTTON, false};
        case PointerAction::kRightDown:
            return {WM_RBUTTONDOWN, VK_RBUTTON, true};
        case PointerAction::kRightUp:
            return {WM_RBUTTONUP, VK_RBUTTON, false};
        case PointerAction::kMiddleDown:
            return {WM_MBUTTONDOWN, VK_MBUTTON, true};
        case PointerAction::kMiddleUp:
            return {WM_MBUTTONUP, VK_MBUTTON, false};
        case PointerAction::kMove:
            break;
    }
    return {WM_MOUSEMOVE, 0, false};
}

}  // namespace

Delivery InjectKey(BYTE virtualKey, bool down) {
    bool wasDown = SetKey(virtualKey, down);
    // Messages carry the generic key of Shift, Ctrl and Alt.
    BYTE messageKey = virtualKey;
    if (auto generic = GenericKey(virtualKey)) {
        SetKey(*generic, down);
        messageKey = *generic;
    }
    const bool alt = GetAsyncKeyState(VK_MENU) < 0;
    const bool system = (alt || messageKey == VK_MENU) && GetAsyncKeyState(VK_CONTROL) >= 0;
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    KBDLLHOOKSTRUCT event{virtualKey, scanCode,
                          LLKHF_INJECTED | (down ? 0 : LLKHF_UP) | (alt ? LLKHF_ALTDOWN : 0),
                          GetTickCount(), 0};
    if (CallLowLevelHooks(WH_KEYBOARD_LL, message, &event, nullptr)) {
        return Delivery::kSwallowed;
    }
    // Repeat count 1, the scan code in bits 16 to 23; bit 29 with Alt, bit 30 when the key was
    // down, bit 31 on release.
    DWORD flags = 1 | (scanCode << 16) | (alt ? (1u << 29) : 0) | (wasDown ? (1u << 30) : 0) |
                  (down ? 0 : (1u << 31));
    POINT cursor{};
    GetCursorPos(&cursor);
    return QueueInput(KeyTarget(), message, messageKey, static_cast<LPARAM>(flags), cursor, QS_KEY);
}

Delivery InjectPointer(PointerAction action, POINT screen) {
    SetCursorPos(screen.x, screen.y);
    ButtonChange change = ButtonOf(action);
    if (change.key != 0) {
        SetKey(change.key, change.down);
    }
    MSLLHOOKSTRUCT event{screen, 0, LLMHF_INJECTED, GetTickCount(), 0};
    if (CallLowLevelHooks(WH_MOUSE_LL, change.message, nullptr, &event)) {
        return Delivery::kSwallowed;
    }
    NotePointerMoved(screen);
    HWND target = GetCapture();
    if (!target) {
        target = WindowFromPoint(screen);
        if (target && !IsWindowEnabled(target)) {
            return Delivery::kNoTarget;  // disabled windows take no pointer input
        }
    }
    if (!target) {
        return Delivery::kNoTarget;
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    return QueueInput(target, change.message, MouseKeyFlags(), PackPoint(client), screen,
                      action == PointerAction::kMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
}

Delivery InjectWheel(int delta) {
    POINT cursor{};
    GetCursorPos(&cursor);
    MSLLHOOKSTRUCT event{cursor, static_cast<DWORD>(delta) << 16, LLMHF_INJECTED, GetTickCount(),
                         0};
    if (CallLowLevelHooks(WH_MOUSE_LL, WM_MOUSEWHEEL, nullptr, &event)) {
        return Delivery::kSwallowed;
    }
    WPARAM wParam =
        MAKELONG(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta)));
    return QueueInput(KeyTarget(), WM_MOUSEWHEEL, wParam, PackPoint(cursor), cursor,
                      QS_MOUSEBUTTON);
}

Delivery InjectCharacter(WCHAR character) {
    POINT cursor{};
    GetCursorPos(&cursor);
    return QueueInput(KeyTarget(), WM_CHAR, character, 1, cursor, QS_KEY);
}

void ResetInputState() {
    auto lock = LockInput();
    Input() = InputState{};
}

}  // namespace haldor::ui::testing
