// The floating-point readers of number_parse.h. The syntax is scanned here, on the text's own
// code units, and only the span of the number is handed to std::from_chars, which reads it
// exactly and without a locale.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/text/number_parse.h"
#include "platform/text/number_text.h"

namespace {

using haldor::number_text::CountedText;
using haldor::number_text::IsDecimalDigit;
using haldor::number_text::IsSpace;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct DoubleReading {
    double value = 0.0;
    bool found = false;   // there was a number
    std::size_t end = 0;  // where it ended
};

// The length of the word "infinity", "inf" or "nan" (any case) at `at`, 0 when none is there.
template <class Char>
std::size_t WordLength(const CountedText<Char>& text, std::size_t at) {
    auto matches = [&](std::u16string_view word) {
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char32_t unit = text[at + k];
            const char32_t lower = unit >= U'A' && unit <= U'Z' ? unit + (U'a' - U'A') : unit;
            if (lower != word[k]) {
                return false;
            }
        }
        return true;
    };
    for (std::u16string_view word : {u"infinity", u"inf", u"nan"}) {
        if (matches(word)) {
            return word.size();
        }
    }
    return 0;
}

// The decimal exponent of the first non-zero digit of a number whose mantissa has `intDigits`
// digits before the point, the exponent text `exponent` ("" or like "e-12") applied. Only its
// sign is asked for, so it is held to a range far beyond any text's length.
template <class Char>
LONGLONG LeadingExponent(std::basic_string_view<Char> mantissa, std::size_t intDigits,
                         std::basic_string_view<Char> exponent) {
    constexpr LONGLONG kBound = LONGLONG{1} << 60;
    LONGLONG position = static_cast<LONGLONG>(intDigits);
    for (Char unit : mantissa) {
        if (unit == Char('.')) {
            continue;
        }
        --position;
        if (unit != Char('0')) {
            break;
        }
    }
    const LONGLONG scale =
        exponent.empty() ? 0 : std::clamp(ParseInt64(exponent.substr(1), 10), -kBound, kBound);
    return position + scale;
}

// The number of `span` (syntax checked, the exponent starting at `mantissaLength`) when its
// digits make an integer of at most 2^53 and its scale a power of ten of at most 10^22: both are
// then exact doubles, and one multiplication or division rounds the value correctly. The text
// of nearly every number a program saves qualifies; the rest goes to the general conversion.
template <class Char>
bool ReadExactOperands(std::basic_string_view<Char> span, std::size_t mantissaLength,
                       double& value) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kLargestExactPower = 22;
    constexpr int kMostDigits = 19;  // any 19 digits fit 64 bits
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (std::size_t k = 0; k < mantissaLength; ++k) {
        if (span[k] == Char('.')) {
            afterPoint = true;
            continue;
        }
        if (++digits > kMostDigits) {
            return false;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(span[k] - Char('0'));
        fractionDigits += afterPoint ? 1 : 0;
    }
    int exponent = 0;
    if (mantissaLength < span.size()) {
        std::size_t k = mantissaLength + 1;  // past the 'e'
        const bool negative = span[k] == Char('-');
        if (span[k] == Char('-') || span[k] == Char('+')) {
            ++k;
        }
        if (span.size() - k > 3) {
            return false;
        }
        for (; k < span.size(); ++k) {
            exponent = exponent * 10 + static_cast<int>(span[k] - Char('0'));
        }
        exponent = negative ? -exponent : exponent;
    }
    const int scale = exponent - fractionDigits;
    if (mantissa > (std::uint64_t{1} << 53) || scale < -kLargestExactPower ||
        scale > kLargestExactPower) {
        return false;
    }
    const auto operand = static_cast<double>(mantissa);
    value = scale < 0 ? operand / kPowersOfTen[-scale] : operand * kPowersOfTen[scale];
    return true;
}

// Reads the decimal number of `span`, whose syntax is already checked; `intDigits` is the count
// of its digits before the point and `mantissaLength` where its exponent starts.
template <class Char>
double ConvertSpan(std::basic_string_view<Char> span, std::size_t intDigits,
                   std::size_t mantissaLength) {
    if (double exact = 0.0; ReadExactOperands(span, mantissaLength, exact)) {
        return exact;
    }
    std::string narrow;
    std::string_view chars;
    if constexpr (std::is_same_v<Char, char>) {
        chars = span;
    } else {
        narrow.assign(span.begin(), span.end());  // every unit of the span is ASCII
        chars = narrow;
    }
    double value = 0.0;
    const auto result = std::from_chars(chars.data(), chars.data() + chars.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool tooLarge = LeadingExponent(span.substr(0, mantissaLength), intDigits,
                                              span.substr(mantissaLength)) > 0;
        return tooLarge ? kInfinity : 0.0;
    }
    return value;
}

template <class Char>
DoubleReading ReadDouble(std::basic_string_view<Char> text, bool skipSpace) {
    const CountedText<Char> at{text};
    std::size_t i = 0;
    while (skipSpace && IsSpace(at[i])) {
        ++i;
    }
    const bool negative = at[i] == U'-';
    if (at[i] == U'-' || at[i] == U'+') {
        ++i;
    }
    DoubleReading reading;
    if (const std::size_t word = IsDecimalDigit(at[i]) ? 0 : WordLength(at, i)) {
        reading.value =
            at[i] == U'n' || at[i] == U'N' ? std::numeric_limits<double>::quiet_NaN() : kInfinity;
        i += word;
    } else {
        const std::size_t start = i;
        while (IsDecimalDigit(at[i])) {
            ++i;
        }
        const std::size_t intDigits = i - start;
        std::size_t fractionDigits = 0;
        if (at[i] == U'.') {
            for (++i; IsDecimalDigit(at[i]); ++i) {
                ++fractionDigits;
            }
        }
        if (intDigits + fractionDigits == 0) {
            return reading;
        }
        const std::size_t mantissaEnd = i;
        if (at[i] == U'e' || at[i] == U'E') {
            std::size_t j = i + 1;
            if (at[j] == U'-' || at[j] == U'+') {
                ++j;
            }
            if (IsDecimalDigit(at[j])) {
                for (i = j; IsDecimalDigit(at[i]); ++i) {
                }
            }
        }
        reading.value = ConvertSpan(text.substr(start, i - start), intDigits, mantissaEnd - start);
    }
    reading.found = true;
    reading.end = i;
    if (negative) {
        reading.value = -reading.value;
    }
    return reading;
}

float Narrow(double value) {
    // Halfway between FLT_MAX and the next power of two: from here on a value rounds to infinity,
    // and a plain conversion of it would be undefined.
    constexpr double kFloatOverflow = 0x1.ffffffp127;
    if (value >= kFloatOverflow) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -kFloatOverflow) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace

double ParseDouble(std::u16string_view text) {
    return ReadDouble(text, true).value;
}
double ParseDouble(std::string_view text) {
    return ReadDouble(text, true).value;
}

float ParseFloat(std::u16string_view text) {
    return Narrow(ParseDouble(text));
}
float ParseFloat(std::string_view text) {
    return Narrow(ParseDouble(text));
}

std::optional<double> ParseWholeDouble(std::u16string_view text) {
    const DoubleReading reading = ReadDouble(text, false);
    if (!reading.found || reading.end != text.size() || !std::isfinite(reading.value)) {
        return std::nullopt;
    }
    return reading.value;
}
