#include "control/properties/number_pair.h"

#include <string_view>

#include "platform/text/number_parse.h"

CString FormatNumberPair(const std::array<DWORD, 2>& pair) {
    CString text;
    text.Format(u"%d,%d", static_cast<INT>(pair[0]), static_cast<INT>(pair[1]));
    return text;
}

bool ReadNumberPair(const CString& text, std::array<LONG, 2>& numbers) {
    const std::u16string_view whole = text.str();
    const std::size_t comma = whole.find(u',');
    if (comma == std::u16string_view::npos) {
        return false;
    }
    const std::u16string_view second = whole.substr(comma + 1);
    numbers[0] = ParseLong(whole.substr(0, comma), 10);
    numbers[1] = ParseLong(second.substr(0, second.find(u',')), 10);
    return true;
}
