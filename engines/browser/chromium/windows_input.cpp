#include "engines/browser/chromium/windows_input.h"

#include <cstdint>
#include <string>

#include "platform/text/convert.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/ui_messages.h"

namespace haldor::chromium {

namespace {

// The browser's modifier bits.
constexpr int kAlt = 1;
constexpr int kControl = 2;
constexpr int kShift = 8;

constexpr WPARAM kShiftKey = 0x10;
constexpr WPARAM kControlKey = 0x11;
constexpr WPARAM kAltKey = 0x12;

struct NamedKey {
    WPARAM virtualKey;
    const char* key;
    const char* code;
};

// Keys that type nothing, by the names pages read them as.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "Backspace", "Backspace"},
    {0x09, "Tab", "Tab"},
    {0x0D, "Enter", "Enter"},
    {0x10, "Shift", "ShiftLeft"},
    {0x11, "Control", "ControlLeft"},
    {0x12, "Alt", "AltLeft"},
    {0x13, "Pause", "Pause"},
    {0x14, "CapsLock", "CapsLock"},
    {0x1B, "Escape", "Escape"},
    {0x20, " ", "Space"},
    {0x21, "PageUp", "PageUp"},
    {0x22, "PageDown", "PageDown"},
    {0x23, "End", "End"},
    {0x24, "Home", "Home"},
    {0x25, "ArrowLeft", "ArrowLeft"},
    {0x26, "ArrowUp", "ArrowUp"},
    {0x27, "ArrowRight", "ArrowRight"},
    {0x28, "ArrowDown", "ArrowDown"},
    {0x2D, "Insert", "Insert"},
    {0x2E, "Delete", "Delete"},
};

std::int16_t Low(std::uintptr_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}

std::int16_t High(std::uintptr_t value) {
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

int MouseModifiers(WPARAM keys, const InputState& state) {
    return ((keys & MK_SHIFT) != 0 ? kShift : 0) | ((keys & MK_CONTROL) != 0 ? kControl : 0) |
           (state.alt ? kAlt : 0);
}

int KeyModifiers(const InputState& state) {
    return (state.shift ? kShift : 0) | (state.control ? kControl : 0) | (state.alt ? kAlt : 0);
}

int ButtonsHeld(WPARAM keys) {
    return ((keys & MK_LBUTTON) != 0 ? 1 : 0) | ((keys & MK_RBUTTON) != 0 ? 2 : 0) |
           ((keys & MK_MBUTTON) != 0 ? 4 : 0);
}

DevToolsInput Mouse(const char* type, const char* button, int clicks, WPARAM wParam, LPARAM lParam,
                    const InputState& state) {
    return {"Input.dispatchMouseEvent",
            {{"type", type},
             {"x", Low(static_cast<std::uintptr_t>(lParam))},
             {"y", High(static_cast<std::uintptr_t>(lParam))},
             {"button", button},
             {"buttons", ButtonsHeld(wParam)},
             {"clickCount", clicks},
             {"modifiers", MouseModifiers(wParam, state)}}};
}

DevToolsInput Key(const char* type, WPARAM virtualKey, LPARAM lParam, const InputState& state) {
    nlohmann::json params = {{"type", type},
                             {"windowsVirtualKeyCode", virtualKey},
                             {"nativeVirtualKeyCode", virtualKey},
                             {"modifiers", KeyModifiers(state)},
                             {"autoRepeat", (static_cast<std::uintptr_t>(lParam) >> 30 & 1) != 0 &&
                                                std::string(type) != "keyUp"}};
    for (const NamedKey& named : kNamedKeys) {
        if (named.virtualKey == virtualKey) {
            params["key"] = named.key;
            params["code"] = named.code;
            return {"Input.dispatchKeyEvent", std::move(params)};
        }
    }
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        const char letter = static_cast<char>(virtualKey);
        params["code"] = std::string(virtualKey <= '9' ? "Digit" : "Key") + letter;
    } else if (virtualKey >= 0x70 && virtualKey <= 0x7B) {
        params["key"] = params["code"] = "F" + std::to_string(virtualKey - 0x6F);
    }
    return {"Input.dispatchKeyEvent", std::move(params)};
}

void Hold(WPARAM virtualKey, bool down, InputState& state) {
    if (virtualKey == kShiftKey) {
        state.shift = down;
    } else if (virtualKey == kControlKey) {
        state.control = down;
    } else if (virtualKey == kAltKey) {
        state.alt = down;
    }
}

}  // namespace

std::vector<DevToolsInput> InputEventsOf(UINT message, WPARAM wParam, LPARAM lParam,
                                         InputState& state) {
    switch (message) {
        case WM_MOUSEMOVE: {
            const int held = ButtonsHeld(wParam);
            const char* button = (held & 1) != 0   ? "left"
                                 : (held & 2) != 0 ? "right"
                                 : (held & 4) != 0 ? "middle"
                                                   : "none";
            return {Mouse("mouseMoved", button, 0, wParam, lParam, state)};
        }
        case WM_LBUTTONDOWN:
            return {Mouse("mousePressed", "left", 1, wParam, lParam, state)};
        case WM_LBUTTONDBLCLK:
            return {Mouse("mousePressed", "left", 2, wParam, lParam, state)};
        case WM_LBUTTONUP:
            return {Mouse("mouseReleased", "left", 1, wParam, lParam, state)};
        case WM_RBUTTONDOWN:
            return {Mouse("mousePressed", "right", 1, wParam, lParam, state)};
        case WM_RBUTTONDBLCLK:
            return {Mouse("mousePressed", "right", 2, wParam, lParam, state)};
        case WM_RBUTTONUP:
            return {Mouse("mouseReleased", "right", 1, wParam, lParam, state)};
        case WM_MBUTTONDOWN:
            return {Mouse("mousePressed", "middle", 1, wParam, lParam, state)};
        case WM_MBUTTONDBLCLK:
            return {Mouse("mousePressed", "middle", 2, wParam, lParam, state)};
        case WM_MBUTTONUP:
            return {Mouse("mouseReleased", "middle", 1, wParam, lParam, state)};
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            DevToolsInput wheel = Mouse("mouseWheel", "none", 0, wParam, lParam, state);
            const int delta = High(static_cast<std::uintptr_t>(wParam));
            const bool vertical = message == WM_MOUSEWHEEL;
            wheel.params["deltaX"] = vertical ? 0 : delta;
            wheel.params["deltaY"] = vertical ? -delta : 0;
            return {std::move(wheel)};
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Hold(wParam, true, state);
            return {Key("rawKeyDown", wParam, lParam, state)};
        case WM_KEYUP:
        case WM_SYSKEYUP:
            Hold(wParam, false, state);
            return {Key("keyUp", wParam, lParam, state)};
        case WM_CHAR:
        case WM_SYSCHAR: {
            const auto unit = static_cast<char16_t>(wParam & 0xFFFF);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                state.highSurrogate = unit;
                return {};
            }
            std::u16string typed;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                if (state.highSurrogate == 0) {
                    return {};
                }
                typed.push_back(state.highSurrogate);
            }
            state.highSurrogate = 0;
            typed.push_back(unit);
            const std::string text = Utf16ToUtf8(typed);
            return {{"Input.dispatchKeyEvent",
                     {{"type", "char"},
                      {"text", text},
                      {"unmodifiedText", text},
                      {"key", text},
                      {"windowsVirtualKeyCode", static_cast<int>(unit)},
                      {"modifiers", KeyModifiers(state)}}}};
        }
        default:
            return {};
    }
}

}  // namespace haldor::chromium
