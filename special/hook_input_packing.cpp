#include "special/hook_input_packing.h"

#include <cstdint>

#include "platform/ui/keyboard_input.h"

LPARAM PackKeyLParam(const KBDLLHOOKSTRUCT& event) {
    const DWORD packed = 1u | ((event.scanCode & 0xFFu) << 16) | ((event.flags & 0xFFu) << 24);
    return static_cast<LPARAM>(static_cast<std::int32_t>(packed));
}

UINT TranslationScanValue(const KBDLLHOOKSTRUCT& event) {
    return ((event.flags & 0xFFu) << 8) | (event.scanCode & 0xFFu);
}

LPARAM PackScreenPoint(POINT point) {
    const DWORD packed =
        ((static_cast<DWORD>(point.y) & 0xFFFFu) << 16) | (static_cast<DWORD>(point.x) & 0xFFFFu);
    return static_cast<LPARAM>(static_cast<std::int32_t>(packed));
}

POINT UnpackScreenPoint(LPARAM packed) {
    const auto bits = static_cast<DWORD>(packed);
    return POINT{static_cast<std::int16_t>(bits & 0xFFFFu),
                 static_cast<std::int16_t>((bits >> 16) & 0xFFFFu)};
}

WPARAM PackMouseWParam(const MSLLHOOKSTRUCT& event) {
    struct KeyBit {
        int virtualKey;
        WPARAM bit;
    };
    static constexpr KeyBit kKeyBits[] = {
        {VK_LBUTTON, 0x01}, {VK_RBUTTON, 0x02},    {VK_SHIFT, 0x04},      {VK_CONTROL, 0x08},
        {VK_MBUTTON, 0x10}, {0x05 /* X1 */, 0x20}, {0x06 /* X2 */, 0x40},
    };
    WPARAM bits = 0;
    for (const KeyBit& key : kKeyBits) {
        if ((static_cast<USHORT>(GetAsyncKeyState(key.virtualKey)) & 0x8000u) != 0) {
            bits |= key.bit;
        }
    }
    return bits | (event.mouseData & 0xFFFF0000u);
}
