// The quick readings of saved decimal numbers: runs of digits alone, read where a number
// reader or a record's field reader stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/types.h"
#include "platform/text/decimal_chunks.h"

namespace haldor {

// The value of a text of one to kMostDigits decimal digits and nothing else, as nearly every
// saved integer field is ("0", "1", "1280", "333333"), with no sign, white space or overflow to
// handle. False for any other text, which the general reading then takes.
template <std::size_t kMostDigits>
[[gnu::always_inline]] inline bool ReadPlainDigits(std::string_view text, std::uint64_t& value) {
    static_assert(kMostDigits <= 19, "more digits may not fit 64 bits");
    const std::size_t size = text.size();
    if (size - 1 >= kMostDigits) {  // empty (which wraps round) or too long
        return false;
    }
    // The first digit apart: most integer fields are one digit long.
    std::uint64_t read = static_cast<unsigned char>(text[0]) - unsigned{'0'};
    if (read > 9) {
        return false;
    }
    for (std::size_t at = 1; at < size; ++at) {
        const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
        if (digit > 9) {
            return false;
        }
        read = read * 10 + digit;
    }
    value = read;
    return true;
}

// The text of a saved decimal number alone: an optional minus and 1 to 18 digits, nothing else,
// which no 64-bit value overflows. Every number field of a loaded record is one, so it is read
// directly, four to eight digits at once, others one by one; the general reading gives the same
// value for it. Inlined into each reader, so that a short number costs no more than its digits.
[[gnu::always_inline]] inline bool ReadPlainDecimal(std::string_view text, LONGLONG& value) {
    if (text.empty()) {
        return false;
    }
    const bool negative = text[0] == '-';
    const char* const digits = text.data() + (negative ? 1 : 0);
    const std::size_t count = text.size() - (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    if (count - 4 <= 4) {
        if (!haldor::decimal_chunks::ReadFourToEightDigits(digits, count, magnitude)) {
            return false;
        }
    } else if (!ReadPlainDigits<18>(std::string_view(digits, count), magnitude)) {
        return false;
    }
    const auto signedMagnitude = static_cast<LONGLONG>(magnitude);
    value = negative ? -signedMagnitude : signedMagnitude;
    return true;
}

}  // namespace haldor
