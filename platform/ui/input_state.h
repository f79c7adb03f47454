// The process's input state: focus, activation, capture, foreground window, cursor position
// and key tables. There is one simulated desktop with one user, so one state serves every
// thread. Internal to the window facility.
#pragma once

#include <array>
#include <mutex>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_classes.h"

namespace haldor::ui {

struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND foreground = nullptr;
    POINT cursor{};
    HCURSOR cursorShape = nullptr;
    // The window TrackMouseEvent watches for the cursor leaving it.
    HWND leaveTracked = nullptr;
    // Per virtual key: bit 0x80 down, bit 0x01 toggled. `keys` changes as events are injected
    // (GetAsyncKeyState); `retrievedKeys` as their messages are retrieved (GetKeyState,
    // GetKeyboardState), so a handler reads the state that goes with its message.
    std::array<BYTE, 256> keys{};
    std::array<BYTE, 256> retrievedKeys{};
};

// Changes one entry of a key table: down sets 0x80 and flips the toggle bit when the key was
// up, up clears 0x80. Answers whether the key was down before.
bool SetKeyEntry(std::array<BYTE, 256>& table, BYTE virtualKey, bool down);

// The state and the lock that guards it. Never held while a window procedure runs.
std::unique_lock<std::mutex> LockInput();
InputState& Input();

// Brings the retrieved-key table up to date with a key or button message being retrieved.
void NoteRetrievedInput(const MSG& msg);

// Drops a destroyed window from focus, activation, capture and foreground.
void ForgetInputWindow(HWND hwnd);

}  // namespace haldor::ui
