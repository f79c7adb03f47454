#include "dialogs/row_colour_model.h"

#include "platform/base/guid_text.h"

COLORREF RowColourModel::ColourOf(REFGUID id) const {
    WCHAR text[GUID_STRING_BUFFER] = {};
    const int written = StringFromGUID2(id, text, GUID_STRING_BUFFER);
    if (written <= 1) {
        return 0;
    }
    WORD checksum = 0;
    // The text's UTF-16LE bytes, without the terminator.
    for (int k = 0; k < written - 1; ++k) {
        const auto unit = static_cast<WORD>(text[k]);
        for (const BYTE byte : {static_cast<BYTE>(unit & 0xFF), static_cast<BYTE>(unit >> 8)}) {
            checksum = static_cast<WORD>(checksum ^ (byte << 8));
            for (int bit = 0; bit < 8; ++bit) {
                const bool top = (checksum & topBit) != 0;
                checksum = static_cast<WORD>(checksum << 1);
                if (top) {
                    checksum = static_cast<WORD>(checksum ^ polynomial);
                }
            }
        }
    }
    const UINT value = checksum & resultMask;
    const UINT red = ((value & redMask) >> redShift) * multiplier;
    const UINT green = ((value & greenMask) >> greenShift) * multiplier;
    const UINT blue = (value & blueMask) * multiplier;
    return static_cast<COLORREF>(red | (green << 8) | (blue << 16));
}
