#include "platform/ui/input_state.h"

namespace haldor::ui {
namespace {

std::mutex& InputMutex() {
    static auto* mutex = new std::mutex;  // never destroyed: windows may be used during exit
    return *mutex;
}

}  // namespace

std::unique_lock<std::mutex> LockInput() {
    return std::unique_lock(InputMutex());
}

InputState& Input() {
    static auto* state = new InputState;
    return *state;
}

bool SetKeyEntry(std::array<BYTE, 256>& table, BYTE virtualKey, bool down) {
    BYTE& state = table[virtualKey];
    bool wasDown = (state & 0x80) != 0;
    if (down) {
        state = static_cast<BYTE>(0x80 | ((state & 0x01) ^ (wasDown ? 0 : 0x01)));
    } else {
        state = static_cast<BYTE>(state & 0x01);
    }
    return wasDown;
}

void NoteRetrievedInput(const MSG& msg) {
    constexpr BYTE kLeftButton = 0x01;
    constexpr BYTE kRightButton = 0x02;
    constexpr BYTE kMiddleButton = 0x04;
    // The side-specific entries of Shift, Ctrl and Alt (0xA0..0xA5) follow the injected state,
    // as key messages carry only the generic key.
    constexpr std::size_t kFirstSideKey = 0xA0;
    constexpr std::size_t kLastSideKey = 0xA5;
    auto lock = LockInput();
    InputState& state = Input();
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            SetKeyEntry(state.retrievedKeys, static_cast<BYTE>(msg.wParam),
                        msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN);
            for (std::size_t key = kFirstSideKey; key <= kLastSideKey; ++key) {
                state.retrievedKeys[key] = state.keys[key];
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            SetKeyEntry(state.retrievedKeys, kLeftButton, msg.message == WM_LBUTTONDOWN);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            SetKeyEntry(state.retrievedKeys, kRightButton, msg.message == WM_RBUTTONDOWN);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            SetKeyEntry(state.retrievedKeys, kMiddleButton, msg.message == WM_MBUTTONDOWN);
            break;
        default:
            break;
    }
}

void ForgetInputWindow(HWND hwnd) {
    auto lock = LockInput();
    InputState& state = Input();
    for (HWND* slot :
         {&state.focus, &state.active, &state.capture, &state.foreground, &state.leaveTracked}) {
        if (*slot == hwnd) {
            *slot = nullptr;
        }
    }
}

}  // namespace haldor::ui
