// How the low-level hook threads hand input on: the packed wParam and lParam of the key and
// mouse messages they report, and the screen point such an lParam carries.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/hooks.h"
#include "platform/ui/ui_messages.h"

// The longest text one key types, in UTF-16 units.
inline constexpr int kKeyTextUnits = 16;

// What kind of input message a hook thread reports.
inline bool IsKeyDownMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}
inline bool IsKeyUpMessage(UINT message) {
    return message == WM_KEYUP || message == WM_SYSKEYUP;
}
inline bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// A key message's lParam: repeat count 1, the scan code's low byte in bits 16-23 and the flags'
// low byte in bits 24-31 (extended, injected, Alt down, key up), taken as a signed 32-bit value.
LPARAM PackKeyLParam(const KBDLLHOOKSTRUCT& event);
// The scan value the text translation takes: the flags' low byte above the scan code's, so that
// the key-up flag lands in bit 15, where the translation looks for it.
UINT TranslationScanValue(const KBDLLHOOKSTRUCT& event);

// A screen point as a mouse message's lParam: the low 16 bits of y above the low 16 bits of x,
// taken as a signed 32-bit value.
LPARAM PackScreenPoint(POINT point);
// The point back, each word read as signed: screens left of or above the primary monitor have
// negative coordinates.
POINT UnpackScreenPoint(LPARAM packed);

// A mouse message's wParam: the mouse-message key bits of the buttons and keys held now, and the
// event's wheel delta or X button number in the high word. The hook thread retrieves no input of
// its own, so the state is read as it is now, not as of its last retrieved message.
WPARAM PackMouseWParam(const MSLLHOOKSTRUCT& event);
