// The integer readers of number_parse.h.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/base/digit_value.h"
#include "platform/text/decimal_chunks.h"
#include "platform/text/number_parse.h"
#include "platform/text/number_text.h"
#include "platform/text/plain_decimal.h"

namespace {

using haldor::number_text::CountedText;
using haldor::number_text::IsSpace;
using haldor::number_text::TerminatedText;

template <class Unsigned>
struct Magnitude {
    Unsigned value = 0;
    bool negative = false;
    bool overflow = false;   // the digits exceed Unsigned; `value` is then meaningless
    std::size_t digits = 0;  // how many digits there were
    std::size_t end = 0;     // where the reading stopped
};

// The sign, radix prefix and digits from `start` on. Digits beyond an overflow are still passed
// over, so that `end` tells a long number from one followed by other characters.
template <class Unsigned, class Text>
Magnitude<Unsigned> ReadMagnitude(const Text& text, int radix, std::size_t start) {
    Magnitude<Unsigned> result;
    result.end = start;
    if (radix != 0 && (radix < 2 || radix > 36)) {
        return result;
    }
    std::size_t i = start;
    if (text[i] == U'-' || text[i] == U'+') {
        result.negative = text[i] == U'-';
        ++i;
    }
    if ((radix == 0 || radix == 16) && text[i] == U'0') {
        if (text[i + 1] == U'x' || text[i + 1] == U'X') {
            radix = 16;
            i += 2;
        } else if (radix == 0) {
            radix = 8;  // the "0" itself is read as an octal digit
        }
    }
    if (radix == 0) {
        radix = 10;
    }
    const Unsigned base = static_cast<Unsigned>(radix);
    constexpr Unsigned kMax = std::numeric_limits<Unsigned>::max();
    const Unsigned lastSafe = kMax / base;
    const Unsigned lastDigit = kMax % base;
    for (;; ++i, ++result.digits) {
        const unsigned digit = haldor::DigitValue(text[i]);
        if (digit >= static_cast<unsigned>(radix)) {
            break;
        }
        if (result.value > lastSafe || (result.value == lastSafe && digit > lastDigit)) {
            result.overflow = true;
        }
        result.value = result.value * base + digit;
    }
    result.end = i;
    return result;
}

template <class Unsigned, class Text>
Magnitude<Unsigned> ReadLeadingMagnitude(const Text& text, int radix) {
    std::size_t start = 0;
    while (IsSpace(text[start])) {
        ++start;
    }
    return ReadMagnitude<Unsigned>(text, radix, start);
}

template <class Signed, class Text>
Signed ReadSigned(const Text& text, int radix) {
    using Unsigned = std::make_unsigned_t<Signed>;
    const auto m = ReadLeadingMagnitude<Unsigned>(text, radix);
    constexpr Unsigned kMaxPositive = static_cast<Unsigned>(std::numeric_limits<Signed>::max());
    if (m.negative) {
        if (m.overflow || m.value > kMaxPositive + 1) {
            return std::numeric_limits<Signed>::min();
        }
        return static_cast<Signed>(Unsigned{0} - m.value);
    }
    if (m.overflow || m.value > kMaxPositive) {
        return std::numeric_limits<Signed>::max();
    }
    return static_cast<Signed>(m.value);
}

template <class Unsigned, class Text>
Unsigned ReadUnsigned(const Text& text, int radix) {
    const auto m = ReadLeadingMagnitude<Unsigned>(text, radix);
    if (m.overflow) {
        return std::numeric_limits<Unsigned>::max();
    }
    return m.negative ? static_cast<Unsigned>(Unsigned{0} - m.value) : m.value;
}

template <class Char>
CountedText<Char> Counted(std::basic_string_view<Char> text) {
    return CountedText<Char>{text};
}

}  // namespace

LONG ParseLong(const WCHAR* text, int radix) {
    return text != nullptr ? ReadSigned<LONG>(TerminatedText{text}, radix) : 0;
}
LONG ParseLong(std::u16string_view text, int radix) {
    return ReadSigned<LONG>(Counted(text), radix);
}
LONG ParseLong(std::string_view text, int radix) {
    if (LONGLONG plain = 0; radix == 10 && haldor::ReadPlainDecimal(text, plain)) {
        return static_cast<LONG>(std::clamp<LONGLONG>(plain, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
    }
    return ReadSigned<LONG>(Counted(text), radix);
}

LONGLONG ParseInt64(const WCHAR* text, int radix) {
    return text != nullptr ? ReadSigned<LONGLONG>(TerminatedText{text}, radix) : 0;
}
LONGLONG ParseInt64(std::u16string_view text, int radix) {
    return ReadSigned<LONGLONG>(Counted(text), radix);
}
LONGLONG ParseInt64(std::string_view text, int radix) {
    if (LONGLONG plain = 0; radix == 10 && haldor::ReadPlainDecimal(text, plain)) {
        return plain;
    }
    return ReadSigned<LONGLONG>(Counted(text), radix);
}

ULONG ParseULong(const WCHAR* text, int radix) {
    return text != nullptr ? ReadUnsigned<ULONG>(TerminatedText{text}, radix) : 0;
}
ULONG ParseULong(std::u16string_view text, int radix) {
    return ReadUnsigned<ULONG>(Counted(text), radix);
}

ULONGLONG ParseUInt64(const WCHAR* text, int radix) {
    return text != nullptr ? ReadUnsigned<ULONGLONG>(TerminatedText{text}, radix) : 0;
}
ULONGLONG ParseUInt64(std::u16string_view text, int radix) {
    return ReadUnsigned<ULONGLONG>(Counted(text), radix);
}
ULONGLONG ParseUInt64(std::string_view text, int radix) {
    return ReadUnsigned<ULONGLONG>(Counted(text), radix);
}

WholeNumber ParseWholeInteger(std::u16string_view text, LONGLONG min, LONGLONG max,
                              LONGLONG* value) {
    const auto m = ReadMagnitude<ULONGLONG>(Counted(text), 10, 0);
    if (m.digits == 0 || m.end != text.size()) {
        return WholeNumber::kNotNumber;
    }
    constexpr ULONGLONG kMaxPositive = std::numeric_limits<LONGLONG>::max();
    if (m.overflow || m.value > kMaxPositive + (m.negative ? 1 : 0)) {
        return WholeNumber::kOutOfRange;
    }
    const LONGLONG read =
        m.negative ? static_cast<LONGLONG>(0 - m.value) : static_cast<LONGLONG>(m.value);
    if (read < min || read > max) {
        return WholeNumber::kOutOfRange;
    }
    *value = read;
    return WholeNumber::kNumber;
}
