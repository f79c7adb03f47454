// TranslateMessage: the characters typed by key-down messages, through the keyboard layout.
#include <iterator>

#include "platform/ui/keyboard_input.h"
#include "platform/ui/keyboard_layout.h"
#include "platform/ui/message_queue.h"

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) {
        return FALSE;
    }
    const bool system = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !system) {
        return (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) ? TRUE : FALSE;
    }
    BYTE keyState[256];
    GetKeyboardState(keyState);
    WCHAR typed[4];
    const auto scanCode = static_cast<UINT>((msg->lParam >> 16) & 0xFF);
    const int count = ToUnicode(static_cast<UINT>(msg->wParam), scanCode, keyState, typed,
                                static_cast<int>(std::size(typed)), 0);
    if (count < 0) {
        PostMessageW(msg->hwnd, system ? WM_SYSDEADCHAR : WM_DEADCHAR, typed[0], msg->lParam);
    }
    for (int i = 0; i < count; ++i) {
        PostMessageW(msg->hwnd, system ? WM_SYSCHAR : WM_CHAR, typed[i], msg->lParam);
    }
    return TRUE;
}
