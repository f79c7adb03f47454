#include "platform/ui/keyboard_input.h"

#include <algorithm>

#include "platform/ui/input_state.h"

using haldor::ui::Input;
using haldor::ui::LockInput;

namespace {

SHORT KeyStateIn(const std::array<BYTE, 256>& table, int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) {
        return 0;
    }
    BYTE state = table[static_cast<std::size_t>(virtualKey)];
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

}  // namespace

SHORT GetKeyState(int virtualKey) {
    auto lock = LockInput();
    return KeyStateIn(Input().retrievedKeys, virtualKey);
}

SHORT GetAsyncKeyState(int virtualKey) {
    auto lock = LockInput();
    return static_cast<SHORT>(KeyStateIn(Input().keys, virtualKey) & 0x8000);
}

BOOL GetKeyboardState(BYTE* keyState) {
    if (!keyState) {
        return FALSE;
    }
    auto lock = LockInput();
    std::copy(Input().retrievedKeys.begin(), Input().retrievedKeys.end(), keyState);
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return FALSE;
    }
    auto lock = LockInput();
    *point = Input().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    auto lock = LockInput();
    Input().cursor = POINT{x, y};
    return TRUE;
}
