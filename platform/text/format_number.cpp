#include "platform/text/format_number.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace text_format {

namespace {

// Room for the integer digits of the largest double (309), a point, the sign of the exponent and
// its digits, beyond the requested precision.
constexpr std::size_t kFloatOverhead = 330;

void SetSign(NumberText& text, bool isNegative, const ConversionSpec& spec) {
    if (isNegative) {
        text.prefix[text.prefixLength++] = '-';
    } else if (spec.forceSign) {
        text.prefix[text.prefixLength++] = '+';
    } else if (spec.spaceSign) {
        text.prefix[text.prefixLength++] = ' ';
    }
}

// Inserts a point before the exponent (or at the end) when the digits have none: the '#' flag.
std::size_t EnsurePoint(char* begin, std::size_t length) {
    if (std::memchr(begin, '.', length) != nullptr) {
        return length;
    }
    char* exponent = static_cast<char*>(std::memchr(begin, 'e', length));
    const std::size_t at =
        exponent != nullptr ? static_cast<std::size_t>(exponent - begin) : length;
    std::memmove(begin + at + 1, begin + at, length - at);
    begin[at] = '.';
    return length + 1;
}

std::size_t ToChars(char* begin, std::size_t room, double value, std::chars_format format,
                    int precision) {
    const auto result = std::to_chars(begin, begin + room, value, format, precision);
    return static_cast<std::size_t>(result.ptr - begin);
}

// %#g: as %g, but trailing zeros stay, so choose the style by the exponent as printf does.
std::size_t AlternateGeneral(char* begin, std::size_t room, double value, int precision) {
    const int significant = precision == 0 ? 1 : precision;
    std::size_t length =
        ToChars(begin, room, value, std::chars_format::scientific, significant - 1);
    const char* exponent = static_cast<const char*>(std::memchr(begin, 'e', length));
    int decimalExponent = 0;
    std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), begin + length, decimalExponent);
    if (decimalExponent >= -4 && decimalExponent < significant) {
        length = ToChars(begin, room, value, std::chars_format::fixed,
                         significant - 1 - decimalExponent);
    }
    return EnsurePoint(begin, length);
}

}  // namespace

char* NumberScratch::Reserve(std::size_t size) {
    if (size <= m_inline.size()) {
        return m_inline.data();
    }
    m_heap = std::make_unique_for_overwrite<char[]>(size);
    return m_heap.get();
}

NumberText FormatInteger(const ConversionSpec& spec, std::uint64_t magnitude, bool isNegative,
                         NumberScratch& scratch) {
    NumberText text;
    const char letter = spec.conversion;
    const unsigned base = letter == 'o' ? 8 : (letter == 'x' || letter == 'X') ? 16 : 10;
    const char* digitSet = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";

    constexpr std::size_t kMaxDigits = 22;  // 64 bits in octal
    char* end = scratch.Reserve(kMaxDigits) + kMaxDigits;
    char* begin = end;
    if (magnitude != 0 || spec.precision != 0) {
        do {
            *--begin = digitSet[magnitude % base];
            magnitude /= base;
        } while (magnitude != 0);
    }
    text.digits = std::string_view(begin, static_cast<std::size_t>(end - begin));
    if (spec.precision > 0 && static_cast<std::size_t>(spec.precision) > text.digits.size()) {
        text.zeros = static_cast<std::size_t>(spec.precision) - text.digits.size();
    }
    if (letter == 'o' && spec.alternate && text.zeros == 0 &&
        (text.digits.empty() || text.digits.front() != '0')) {
        text.zeros = 1;
    }
    if (letter == 'd' || letter == 'i') {
        SetSign(text, isNegative, spec);
    } else if (base == 16 && spec.alternate && !text.digits.empty() && text.digits != "0") {
        text.prefix = {'0', letter};
        text.prefixLength = 2;
    }
    text.zeroPadAllowed = spec.zeroPad && !spec.leftAlign && spec.precision < 0;
    return text;
}

NumberText FormatFloating(const ConversionSpec& spec, double value, NumberScratch& scratch) {
    NumberText text;
    SetSign(text, std::signbit(value), spec);
    const bool upper = spec.conversion == 'E' || spec.conversion == 'F' || spec.conversion == 'G';
    if (!std::isfinite(value)) {
        text.digits = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        return text;
    }

    const int precision = spec.precision < 0 ? 6 : spec.precision;
    const double magnitude = std::fabs(value);
    const std::size_t room = kFloatOverhead + static_cast<std::size_t>(precision);
    char* begin = scratch.Reserve(room);
    std::size_t length = 0;
    switch (spec.conversion) {
        case 'f':
        case 'F':
            length = ToChars(begin, room, magnitude, std::chars_format::fixed, precision);
            break;
        case 'e':
        case 'E':
            length = ToChars(begin, room, magnitude, std::chars_format::scientific, precision);
            break;
        default:
            length = spec.alternate ? AlternateGeneral(begin, room, magnitude, precision)
                                    : ToChars(begin, room, magnitude, std::chars_format::general,
                                              precision == 0 ? 1 : precision);
            break;
    }
    if (spec.alternate) {
        length = EnsurePoint(begin, length);
    }
    if (upper) {
        for (std::size_t i = 0; i < length; ++i) {
            if (begin[i] == 'e') {
                begin[i] = 'E';
            }
        }
    }
    text.digits = std::string_view(begin, length);
    text.zeroPadAllowed = spec.zeroPad && !spec.leftAlign;
    return text;
}

}  // namespace text_format
