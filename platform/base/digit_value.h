// The value of a digit of any radix up to 36 ('0'-'9', then 'A'/'a' for 10 to 'Z'/'z' for 35),
// shared by the number readers and the GUID forms.
#pragma once

#include <array>
#include <cstdint>

namespace haldor {

inline constexpr std::uint8_t kNoDigit = 0xFF;

namespace digit_value_detail {

constexpr std::array<std::uint8_t, 128> MakeDigitTable() {
    std::array<std::uint8_t, 128> table{};
    for (auto& value : table) {
        value = kNoDigit;
    }
    for (int i = 0; i < 10; ++i) {
        table['0' + i] = static_cast<std::uint8_t>(i);
    }
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = static_cast<std::uint8_t>(10 + i);
        table['a' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return table;
}

inline constexpr std::array<std::uint8_t, 128> kDigitValue = MakeDigitTable();

}  // namespace digit_value_detail

// kNoDigit for a unit that is a digit of no radix; 8-bit units are to be passed unsigned, so no
// byte beyond ASCII is a digit.
constexpr unsigned DigitValue(char32_t unit) {
    return unit < digit_value_detail::kDigitValue.size() ? digit_value_detail::kDigitValue[unit]
                                                         : kNoDigit;
}

}  // namespace haldor
