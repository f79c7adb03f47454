// TranslateMessage: the characters typed by key-down messages.
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"

namespace {

// The character a virtual key types on a US layout with the current Shift and Caps Lock
// state; 0 for none.
WCHAR CharacterOfKey(WPARAM virtualKey) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const bool upper = shift != ((GetKeyState(VK_CAPITAL) & 1) != 0);
        return static_cast<WCHAR>(upper ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        static constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";
        return shift ? kShiftedDigits[virtualKey - '0'] : static_cast<WCHAR>(virtualKey);
    }
    if (virtualKey == VK_SPACE || virtualKey == VK_BACK || virtualKey == VK_TAB ||
        virtualKey == VK_RETURN || virtualKey == VK_ESCAPE) {
        return static_cast<WCHAR>(virtualKey);
    }
    return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) {
        return FALSE;
    }
    bool system = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !system) {
        return (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) ? TRUE : FALSE;
    }
    if (WCHAR typed = CharacterOfKey(msg->wParam)) {
        PostMessageW(msg->hwnd, system ? WM_SYSCHAR : WM_CHAR, typed, msg->lParam);
    }
    return TRUE;
}
