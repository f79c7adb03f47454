#include "common/util/number_parse.h"

#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/text/wide_chars.h"

namespace {

constexpr std::uint8_t kNoDigit = 0xFF;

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

constexpr std::array<std::uint8_t, 128> kDigitValue = MakeDigitTable();

// kNoDigit for anything that is a digit of no radix.
unsigned DigitValue(WCHAR ch) {
    return ch < kDigitValue.size() ? kDigitValue[ch] : kNoDigit;
}

// A NUL-terminated text: the terminator stops every rule, so no length is needed.
struct TerminatedText {
    const WCHAR* text;
    WCHAR operator[](std::size_t i) const { return text[i]; }
};

// A counted text reads as if a NUL followed its last character.
struct CountedText {
    std::u16string_view text;
    WCHAR operator[](std::size_t i) const { return i < text.size() ? text[i] : WCHAR{0}; }
};

template <class Unsigned>
struct Magnitude {
    Unsigned value = 0;
    bool negative = false;
    bool overflow = false;  // the digits exceed Unsigned; `value` is then meaningless
};

template <class Unsigned, class Text>
Magnitude<Unsigned> ReadMagnitude(const Text& text, int radix) {
    Magnitude<Unsigned> result;
    if (radix != 0 && (radix < 2 || radix > 36)) {
        return result;
    }
    std::size_t i = 0;
    while (iswspace(text[i])) {
        ++i;
    }
    if (text[i] == u'-' || text[i] == u'+') {
        result.negative = text[i] == u'-';
        ++i;
    }
    if ((radix == 0 || radix == 16) && text[i] == u'0') {
        if (text[i + 1] == u'x' || text[i + 1] == u'X') {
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
    for (;; ++i) {
        const unsigned digit = DigitValue(text[i]);
        if (digit >= static_cast<unsigned>(radix)) {
            return result;
        }
        if (result.value > lastSafe || (result.value == lastSafe && digit > lastDigit)) {
            result.overflow = true;
            return result;
        }
        result.value = result.value * base + digit;
    }
}

template <class Signed, class Text>
Signed ReadSigned(const Text& text, int radix) {
    using Unsigned = std::make_unsigned_t<Signed>;
    const auto m = ReadMagnitude<Unsigned>(text, radix);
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
    const auto m = ReadMagnitude<Unsigned>(text, radix);
    if (m.overflow) {
        return std::numeric_limits<Unsigned>::max();
    }
    return m.negative ? static_cast<Unsigned>(Unsigned{0} - m.value) : m.value;
}

}  // namespace

LONG ParseLong(const WCHAR* text, int radix) {
    return text != nullptr ? ReadSigned<LONG>(TerminatedText{text}, radix) : 0;
}
LONG ParseLong(std::u16string_view text, int radix) {
    return ReadSigned<LONG>(CountedText{text}, radix);
}

LONGLONG ParseInt64(const WCHAR* text, int radix) {
    return text != nullptr ? ReadSigned<LONGLONG>(TerminatedText{text}, radix) : 0;
}
LONGLONG ParseInt64(std::u16string_view text, int radix) {
    return ReadSigned<LONGLONG>(CountedText{text}, radix);
}

ULONG ParseULong(const WCHAR* text, int radix) {
    return text != nullptr ? ReadUnsigned<ULONG>(TerminatedText{text}, radix) : 0;
}
ULONG ParseULong(std::u16string_view text, int radix) {
    return ReadUnsigned<ULONG>(CountedText{text}, radix);
}

ULONGLONG ParseUInt64(const WCHAR* text, int radix) {
    return text != nullptr ? ReadUnsigned<ULONGLONG>(TerminatedText{text}, radix) : 0;
}
ULONGLONG ParseUInt64(std::u16string_view text, int radix) {
    return ReadUnsigned<ULONGLONG>(CountedText{text}, radix);
}
