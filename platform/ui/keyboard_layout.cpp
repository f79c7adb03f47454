#include "platform/ui/keyboard_layout.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/ui/keyboard_input.h"

namespace {

const HKL kUsEnglish = reinterpret_cast<HKL>(static_cast<ULONG_PTR>(0x04090409));
constexpr WCHAR kAcute = u'\'';
constexpr UINT kKeepDeadKeyState = 0x4;
constexpr UINT kKeyReleased = 0x8000;

struct ScanCode {
    BYTE virtualKey;
    BYTE scan;
};

// Set-1 scan codes. Where two keys share a code (the navigation keys and the keypad), the first
// entry is the one a scan code maps back to.
constexpr ScanCode kScanCodes[] = {
    {VK_ESCAPE, 0x01},
    {'1', 0x02},
    {'2', 0x03},
    {'3', 0x04},
    {'4', 0x05},
    {'5', 0x06},
    {'6', 0x07},
    {'7', 0x08},
    {'8', 0x09},
    {'9', 0x0A},
    {'0', 0x0B},
    {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PLUS, 0x0D},
    {VK_BACK, 0x0E},
    {VK_TAB, 0x0F},
    {'Q', 0x10},
    {'W', 0x11},
    {'E', 0x12},
    {'R', 0x13},
    {'T', 0x14},
    {'Y', 0x15},
    {'U', 0x16},
    {'I', 0x17},
    {'O', 0x18},
    {'P', 0x19},
    {VK_OEM_4, 0x1A},
    {VK_OEM_6, 0x1B},
    {VK_RETURN, 0x1C},
    {VK_CONTROL, 0x1D},
    {VK_LCONTROL, 0x1D},
    {VK_RCONTROL, 0x1D},
    {'A', 0x1E},
    {'S', 0x1F},
    {'D', 0x20},
    {'F', 0x21},
    {'G', 0x22},
    {'H', 0x23},
    {'J', 0x24},
    {'K', 0x25},
    {'L', 0x26},
    {VK_OEM_1, 0x27},
    {VK_OEM_7, 0x28},
    {VK_OEM_3, 0x29},
    {VK_SHIFT, 0x2A},
    {VK_LSHIFT, 0x2A},
    {VK_OEM_5, 0x2B},
    {'Z', 0x2C},
    {'X', 0x2D},
    {'C', 0x2E},
    {'V', 0x2F},
    {'B', 0x30},
    {'N', 0x31},
    {'M', 0x32},
    {VK_OEM_COMMA, 0x33},
    {VK_OEM_PERIOD, 0x34},
    {VK_OEM_2, 0x35},
    {VK_RSHIFT, 0x36},
    {VK_MULTIPLY, 0x37},
    {VK_MENU, 0x38},
    {VK_LMENU, 0x38},
    {VK_RMENU, 0x38},
    {VK_SPACE, 0x39},
    {VK_CAPITAL, 0x3A},
    {VK_F1, 0x3B},
    {VK_F1 + 1, 0x3C},
    {VK_F1 + 2, 0x3D},
    {VK_F1 + 3, 0x3E},
    {VK_F1 + 4, 0x3F},
    {VK_F1 + 5, 0x40},
    {VK_F1 + 6, 0x41},
    {VK_F1 + 7, 0x42},
    {VK_F1 + 8, 0x43},
    {VK_F1 + 9, 0x44},
    {VK_NUMLOCK, 0x45},
    {VK_SCROLL, 0x46},
    {VK_HOME, 0x47},
    {VK_UP, 0x48},
    {VK_PRIOR, 0x49},
    {VK_SUBTRACT, 0x4A},
    {VK_LEFT, 0x4B},
    {VK_NUMPAD0 + 5, 0x4C},
    {VK_RIGHT, 0x4D},
    {VK_ADD, 0x4E},
    {VK_END, 0x4F},
    {VK_DOWN, 0x50},
    {VK_NEXT, 0x51},
    {VK_INSERT, 0x52},
    {VK_DELETE, 0x53},
    {VK_NUMPAD0 + 7, 0x47},
    {VK_NUMPAD0 + 8, 0x48},
    {VK_NUMPAD0 + 9, 0x49},
    {VK_NUMPAD0 + 4, 0x4B},
    {VK_NUMPAD0 + 6, 0x4D},
    {VK_NUMPAD0 + 1, 0x4F},
    {VK_NUMPAD0 + 2, 0x50},
    {VK_NUMPAD0 + 3, 0x51},
    {VK_NUMPAD0, 0x52},
    {VK_DECIMAL, 0x53},
    {VK_F1 + 10, 0x57},
    {VK_F12, 0x58},
    {VK_DIVIDE, 0x35},
};

struct Symbol {
    BYTE virtualKey;
    WCHAR normal;
    WCHAR shifted;
};

constexpr Symbol kSymbols[] = {
    {VK_OEM_1, u';', u':'},     {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},     {VK_OEM_7, u'\'', u'"'},     {VK_SPACE, u' ', u' '},
    {VK_MULTIPLY, u'*', u'*'},  {VK_ADD, u'+', u'+'},        {VK_SUBTRACT, u'-', u'-'},
    {VK_DECIMAL, u'.', u'.'},   {VK_DIVIDE, u'/', u'/'},
};

struct Accented {
    WCHAR base;
    WCHAR accented;
};

constexpr Accented kAcuteLetters[] = {
    {u'a', u'á'}, {u'e', u'é'}, {u'i', u'í'}, {u'o', u'ó'}, {u'u', u'ú'},
    {u'y', u'ý'}, {u'c', u'ç'}, {u'A', u'Á'}, {u'E', u'É'}, {u'I', u'Í'},
    {u'O', u'Ó'}, {u'U', u'Ú'}, {u'Y', u'Ý'}, {u'C', u'Ç'},
};

thread_local bool deadKeyPending = false;

bool IsDown(const BYTE* keyState, BYTE key) {
    return (keyState[key] & 0x80) != 0;
}

// The character the key types in the given state, dead keys aside; 0 for none.
WCHAR CharacterOf(UINT virtualKey, const BYTE* keyState) {
    const bool shift = IsDown(keyState, VK_SHIFT);
    const bool control = IsDown(keyState, VK_CONTROL);
    const bool alt = IsDown(keyState, VK_MENU);
    if (control && alt) {
        return 0;  // no AltGr characters on this layout
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (control) {
            return static_cast<WCHAR>(virtualKey - 'A' + 1);
        }
        const bool upper = shift != ((keyState[VK_CAPITAL] & 0x01) != 0);
        return static_cast<WCHAR>(upper ? virtualKey : virtualKey - 'A' + 'a');
    }
    switch (virtualKey) {
        case VK_RETURN:
            return control ? u'\n' : u'\r';
        case VK_BACK:
            return control ? 0x7F : u'\b';
        case VK_TAB:
            return control ? 0 : u'\t';
        case VK_ESCAPE:
            return 0x1B;
        default:
            break;
    }
    if (control) {
        return virtualKey == VK_SPACE ? u' ' : 0;
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        static constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";
        return shift ? kShiftedDigits[virtualKey - '0'] : static_cast<WCHAR>(virtualKey);
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) {
        return static_cast<WCHAR>(u'0' + (virtualKey - VK_NUMPAD0));
    }
    for (const Symbol& symbol : kSymbols) {
        if (symbol.virtualKey == virtualKey) {
            return shift ? symbol.shifted : symbol.normal;
        }
    }
    return 0;
}

bool IsDeadKey(UINT virtualKey, const BYTE* keyState) {
    return virtualKey == VK_OEM_7 && !IsDown(keyState, VK_SHIFT) && !IsDown(keyState, VK_CONTROL);
}

WCHAR AcuteOf(WCHAR base) {
    for (const Accented& letter : kAcuteLetters) {
        if (letter.base == base) {
            return letter.accented;
        }
    }
    return 0;
}

int Emit(LPWSTR buffer, int bufferSize, std::initializer_list<WCHAR> units, int answer) {
    int index = 0;
    for (WCHAR unit : units) {
        if (index < bufferSize) {
            buffer[index] = unit;
        }
        ++index;
    }
    if (index < bufferSize) {
        buffer[index] = 0;
    }
    return answer;
}

}  // namespace

HKL GetKeyboardLayout(DWORD) {
    return kUsEnglish;
}

UINT MapVirtualKeyW(UINT code, UINT mapType) {
    switch (mapType) {
        case MAPVK_VK_TO_VSC:
            for (const ScanCode& entry : kScanCodes) {
                if (entry.virtualKey == code) {
                    return entry.scan;
                }
            }
            return 0;
        case MAPVK_VSC_TO_VK:
        case MAPVK_VSC_TO_VK_EX: {
            const bool sided = mapType == MAPVK_VSC_TO_VK_EX;
            if (code == 0x2A || code == 0x36) {
                return sided ? (code == 0x2A ? VK_LSHIFT : VK_RSHIFT) : VK_SHIFT;
            }
            if (code == 0x1D || code == 0x38) {
                return sided ? (code == 0x1D ? VK_LCONTROL : VK_LMENU)
                             : (code == 0x1D ? VK_CONTROL : VK_MENU);
            }
            for (const ScanCode& entry : kScanCodes) {
                if (entry.scan == code) {
                    return entry.virtualKey;
                }
            }
            return 0;
        }
        case MAPVK_VK_TO_CHAR: {
            constexpr UINT kDeadFlag = 0x80000000;
            if (code == VK_OEM_7) {
                return kDeadFlag | kAcute;
            }
            BYTE noKeys[256] = {};
            WCHAR typed = CharacterOf(code, noKeys);
            return (typed >= u'a' && typed <= u'z') ? typed - u'a' + u'A' : typed;
        }
        default:
            return 0;
    }
}

int ToUnicodeEx(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWSTR buffer, int bufferSize,
                UINT flags, HKL) {
    if (!keyState || !buffer || bufferSize <= 0 || virtualKey > 0xFF || (scanCode & kKeyReleased)) {
        return 0;
    }
    const bool keepState = (flags & kKeepDeadKeyState) != 0;
    if (IsDeadKey(virtualKey, keyState)) {
        if (deadKeyPending) {
            // The dead key twice types the accent once.
            if (!keepState) {
                deadKeyPending = false;
            }
            return Emit(buffer, bufferSize, {kAcute}, 1);
        }
        if (!keepState) {
            deadKeyPending = true;
        }
        return Emit(buffer, bufferSize, {kAcute}, -1);
    }
    WCHAR typed = CharacterOf(virtualKey, keyState);
    if (typed == 0) {
        return 0;  // a key that types nothing leaves a pending accent pending
    }
    if (!deadKeyPending) {
        return Emit(buffer, bufferSize, {typed}, 1);
    }
    if (!keepState) {
        deadKeyPending = false;
    }
    if (typed == u' ') {
        return Emit(buffer, bufferSize, {kAcute}, 1);
    }
    if (WCHAR accented = AcuteOf(typed)) {
        return Emit(buffer, bufferSize, {accented}, 1);
    }
    return Emit(buffer, bufferSize, {kAcute, typed}, 2);
}

int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWSTR buffer, int bufferSize,
              UINT flags) {
    return ToUnicodeEx(virtualKey, scanCode, keyState, buffer, bufferSize, flags,
                       GetKeyboardLayout(0));
}
