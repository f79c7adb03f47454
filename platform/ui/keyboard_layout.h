// The keyboard layout: US English, with one dead key. The quote key (VK_OEM_7) unshifted is a
// dead acute accent: it types nothing at once, and the next key types the accented letter
// (á é í ó ú ý and capitals), the accent itself (space or the dead key again), or the accent
// followed by its own character. The dead-key state is per thread, as on the platform.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

struct HKL__;
using HKL = HKL__*;

constexpr BYTE VK_MULTIPLY = 0x6A;
constexpr BYTE VK_ADD = 0x6B;
constexpr BYTE VK_SUBTRACT = 0x6D;
constexpr BYTE VK_DECIMAL = 0x6E;
constexpr BYTE VK_DIVIDE = 0x6F;
constexpr BYTE VK_NUMLOCK = 0x90;
constexpr BYTE VK_SCROLL = 0x91;
constexpr BYTE VK_OEM_1 = 0xBA;  // ;:
constexpr BYTE VK_OEM_PLUS = 0xBB;
constexpr BYTE VK_OEM_COMMA = 0xBC;
constexpr BYTE VK_OEM_MINUS = 0xBD;
constexpr BYTE VK_OEM_PERIOD = 0xBE;
constexpr BYTE VK_OEM_2 = 0xBF;  // /?
constexpr BYTE VK_OEM_3 = 0xC0;  // `~
constexpr BYTE VK_OEM_4 = 0xDB;  // [{
constexpr BYTE VK_OEM_5 = 0xDC;  // \|
constexpr BYTE VK_OEM_6 = 0xDD;  // ]}
constexpr BYTE VK_OEM_7 = 0xDE;  // '" — the dead key

// MapVirtualKeyW translations.
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;
constexpr UINT MAPVK_VSC_TO_VK_EX = 3;

// The layout of every thread, another program's included.
HKL GetKeyboardLayout(DWORD threadId);

// Virtual key to scan code and back (the side-specific Shift, Ctrl and Alt keys with
// MAPVK_VSC_TO_VK_EX), or to the unshifted character (capital for letters; the dead key with the
// top bit set). 0 when there is none.
UINT MapVirtualKeyW(UINT code, UINT mapType);

// Writes the characters the key types with the key states given (0x80 down, 0x01 toggled, for
// Shift, Ctrl, Alt and Caps Lock) into `buffer` and answers how many: -1 for the dead key (its
// spacing accent is written), 0 for none, 2 when a pending accent does not combine. A key-up
// (bit 15 of `scanCode`) types nothing. Bit 2 of `flags` leaves the dead-key state as it was.
int ToUnicodeEx(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWSTR buffer, int bufferSize,
                UINT flags, HKL layout);
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWSTR buffer, int bufferSize,
              UINT flags);
