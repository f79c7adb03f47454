// The game-control hook thread's handling of each keyboard and mouse event (game_hook_thread.h).
#include <algorithm>
#include <cstring>

#include "platform/text/convert.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "special/game_hook_thread.h"
#include "special/hook_input_packing.h"

namespace {

// The numpad digits, 0 to 9.
constexpr DWORD kNumpad0 = 96;
constexpr DWORD kNumpad9 = 105;
constexpr BYTE kAltOnly = 4;
// An Alt+numpad code keeps its last eight digits.
constexpr DWORD kAltNumpadModulus = 100000000;
constexpr DWORD kCapsLock = 20;

// The mouse-message key bits of the buttons: any held makes a click the capture window's.
constexpr WPARAM kButtonBits = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | 0x20 | 0x40;
constexpr DWORD kFirstXButton = 0x20;
constexpr DWORD kSecondXButton = 0x40;

bool IsModifierKey(DWORD virtualKey) {
    return virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU ||
           (virtualKey >= VK_LSHIFT && virtualKey <= VK_RMENU);
}

// Keys the target rule never swallows: the modifiers, Caps Lock and the Windows keys, so that
// the system's own state of them stays right.
bool NeverSwallowed(DWORD virtualKey) {
    return IsModifierKey(virtualKey) || virtualKey == kCapsLock || virtualKey == VK_LWIN ||
           virtualKey == VK_RWIN;
}

bool IsAltKey(DWORD virtualKey) {
    return virtualKey == VK_MENU || virtualKey == VK_LMENU || virtualKey == VK_RMENU;
}

DWORD XButtonBit(const MSLLHOOKSTRUCT& event) {
    switch (HIWORD(event.mouseData)) {
        case 1:
            return kFirstXButton;
        case 2:
            return kSecondXButton;
        default:
            return 0;
    }
}

bool IsDown(int virtualKey) {
    return (static_cast<USHORT>(GetKeyState(virtualKey)) & 0x8000u) != 0;
}

}  // namespace

bool CZorvicVesmarHookThr::OnKeyEvent(UINT message, const KBDLLHOOKSTRUCT& event) {
    const HWND foreground = GetForegroundWindow();
    const bool swallow = IsControlled(foreground) && !NeverSwallowed(event.vkCode);
    PostToTargets(kForegroundWindowCode, reinterpret_cast<WPARAM>(foreground), 0);
    const LPARAM keyLParam = PackKeyLParam(event);
    bool result = swallow;
    if (IsKeyUpMessage(message)) {
        OnKeyUp(message, event, keyLParam);
    } else if (IsKeyDownMessage(message)) {
        result = OnKeyDown(message, event, foreground, keyLParam, swallow);
    }
    m_keyboardHook.NoteEvent();
    return result;
}

void CZorvicVesmarHookThr::OnKeyUp(UINT message, const KBDLLHOOKSTRUCT& event, LPARAM keyLParam) {
    m_modifiers.Update(event.vkCode, false);
    PostToTargets(message, event.vkCode, keyLParam);
    if (!IsAltKey(event.vkCode) || m_altNumpadMode == 0) {
        return;
    }
    if (m_altNumpadValue != 0) {
        // Only the code's low byte is a character, in the OEM page with its glyphs for a code
        // begun with 1 to 9, in the ANSI page for one begun with 0.
        const char bytes[2] = {static_cast<char>(m_altNumpadValue % 256), '\0'};
        WCHAR text[kKeyTextUnits] = {};
        const int count =
            m_altNumpadMode == 1
                ? MultiByteToWideChar(CP_OEMCP, MB_USEGLYPHCHARS, bytes, 2, text, kKeyTextUnits)
                : MultiByteToWideChar(CP_ACP, 0, bytes, 2, text, kKeyTextUnits);
        for (int unit = 0; unit + 1 < count; ++unit) {
            PostToTargets(WM_CHAR, text[unit], keyLParam);
        }
    }
    m_altNumpadMode = 0;
}

bool CZorvicVesmarHookThr::OnKeyDown(UINT message, const KBDLLHOOKSTRUCT& event, HWND foreground,
                                     LPARAM keyLParam, bool swallow) {
    WCHAR text[kKeyTextUnits] = {};
    WCHAR scratch[kKeyTextUnits] = {};
    GetKeyState(VK_CONTROL);
    DeadKey current;
    current.virtualKey = event.vkCode;
    current.scanValue = TranslationScanValue(event);
    current.flags = message == WM_SYSKEYDOWN ? 1 : 0;
    current.layout = GetKeyboardLayout(GetWindowThreadProcessId(foreground, nullptr));
    int count = 0;
    if (GetKeyboardState(current.keyboardState)) {
        count = ToUnicodeEx(current.virtualKey, current.scanValue, current.keyboardState, text,
                            kKeyTextUnits, current.flags, current.layout);
    }
    if (count != 0) {
        // A dead key waits for the next key; translating it leaves the layout's state changed,
        // so each dead key is translated once more, and the one kept is translated again when
        // the next key has typed.
        const DeadKey previous = m_deadKey;
        if (count < 0) {
            current.valid = true;
            m_deadKey = current;
            ToUnicodeEx(current.virtualKey, current.scanValue, current.keyboardState, scratch,
                        kKeyTextUnits, current.flags, current.layout);
        } else {
            m_deadKey.valid = false;
        }
        if (previous.valid) {
            ToUnicodeEx(previous.virtualKey, previous.scanValue, previous.keyboardState, scratch,
                        kKeyTextUnits, previous.flags, previous.layout);
        }
    }
    if (IsModifierKey(event.vkCode)) {
        m_modifiers.Update(event.vkCode, true);
    } else if (swallow) {
        const WORD code = static_cast<WORD>((m_modifiers.Held() << 8) | (event.vkCode & 0xFF));
        if (m_allowedHotKeys.count(code) != 0) {
            swallow = false;
        }
    }
    if (event.vkCode >= kNumpad0 && event.vkCode <= kNumpad9 && m_modifiers.Held() == kAltOnly) {
        if (m_altNumpadMode == 0) {
            m_altNumpadValue = 0;
            m_altNumpadMode = event.vkCode == kNumpad0 ? 2 : 1;
        }
        m_altNumpadValue = (m_altNumpadValue * 10 + (event.vkCode - kNumpad0)) % kAltNumpadModulus;
    } else {
        m_altNumpadMode = 0;
    }
    PostToTargets(message, event.vkCode, keyLParam);
    const UINT character = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (int unit = 0; unit < count; ++unit) {
        PostToTargets(character, text[unit], keyLParam);
    }
    return swallow;
}

void CZorvicVesmarHookThr::TrackButtons(UINT message, const MSLLHOOKSTRUCT& event) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            m_mouseButtons |= MK_LBUTTON;
            break;
        case WM_LBUTTONUP:
            m_mouseButtons &= ~MK_LBUTTON;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            m_mouseButtons |= MK_RBUTTON;
            break;
        case WM_RBUTTONUP:
            m_mouseButtons &= ~MK_RBUTTON;
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            m_mouseButtons |= MK_MBUTTON;
            break;
        case WM_MBUTTONUP:
            m_mouseButtons &= ~MK_MBUTTON;
            break;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONDBLCLK:
            m_mouseButtons |= XButtonBit(event);
            break;
        case WM_XBUTTONUP:
            m_mouseButtons &= ~XButtonBit(event);
            break;
        default:
            break;
    }
}

bool CZorvicVesmarHookThr::OnMouseEvent(UINT message, const MSLLHOOKSTRUCT& event) {
    TrackButtons(message, event);
    const WPARAM wParam = (event.mouseData & 0xFFFF0000u) | m_mouseButtons |
                          (IsDown(VK_SHIFT) ? MK_SHIFT : 0) | (IsDown(VK_CONTROL) ? MK_CONTROL : 0);
    const HWND foreground = GetForegroundWindow();
    // The window the event is for: the capture window of the foreground thread while a button
    // is held, else the top-level window under the pointer.
    HWND window = foreground;
    bool captured = false;
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) {
        if (info.hwndCapture != nullptr && (wParam & kButtonBits) != 0) {
            window = info.hwndCapture;
            captured = true;
        } else {
            const HWND under = ::WindowFromPoint(event.pt);
            const HWND root = ::GetAncestor(under, GA_ROOT);
            window = root != nullptr ? root : under;
        }
    }
    const LPARAM mouseLParam = PackScreenPoint(event.pt);
    bool swallow = false;
    {
        CAutoLock lock(&m_lock);
        swallow = m_controlWindow != nullptr && m_controlMode == kMouseCaptureMode;
    }
    if (message != WM_MOUSEMOVE && IsControlled(window)) {
        RECT client{};
        POINT origin{0, 0};
        if (::GetClientRect(window, &client) && ::ClientToScreen(window, &origin) && !captured &&
            event.pt.x >= origin.x && event.pt.y >= origin.y &&
            event.pt.x < origin.x + client.right && event.pt.y < origin.y + client.bottom) {
            swallow = true;
            // A click brings the game to the front; the wheel leaves the foreground as it is.
            if (message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL &&
                GetForegroundWindow() != window) {
                SetForegroundWindow(window);
            }
        }
    }
    PostToTargets(kWindowUnderCursorCode, reinterpret_cast<WPARAM>(window), 0);
    PostToTargets(message, wParam, mouseLParam);
    m_mouseHook.NoteEvent();
    return swallow;
}
