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

#include "platform/text/decimal_chunks.h"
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

// The value of mantissa * 10^scale when the mantissa is at most 2^53 and the scale's power of ten
// at most 10^22: both are then exact doubles, and one multiplication or division rounds the value
// correctly. The text of nearly every number a program saves qualifies; the rest goes to the
// general conversion.
bool ExactDecimal(std::uint64_t mantissa, int scale, double& value) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kLargestExactPower = 22;
    if (mantissa > (std::uint64_t{1} << 53) || scale < -kLargestExactPower ||
        scale > kLargestExactPower) {
        return false;
    }
    const auto operand = static_cast<double>(mantissa);
    value = scale < 0 ? operand / kPowersOfTen[-scale] : operand * kPowersOfTen[scale];
    return true;
}

// The number of `span` (syntax checked, the exponent starting at `mantissaLength`) when its
// digits and scale make an exact decimal (ExactDecimal).
template <class Char>
bool ReadExactOperands(std::basic_string_view<Char> span, std::size_t mantissaLength,
                       double& value) {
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
    return ExactDecimal(mantissa, exponent - fractionDigits, value);
}

// A saved number's text read in one pass, when it is nothing but a number that ExactDecimal
// reads: an optional minus, digits with an optional fraction (at most 19 digits in all), an
// optional exponent of one to three digits. What it leaves, the general reading reads, to the
// same value for every text this one takes. Packed texts are read in their UTF-16 units.
template <class Char>
class PlainDoubleReader {
public:
    explicit PlainDoubleReader(std::basic_string_view<Char> text)
        : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool Read(double& value) {
        const bool negative = m_at != m_end && *m_at == '-';
        m_at += negative ? 1 : 0;
        // The digits before the point are mostly one; those after it are the long run.
        const Char* const start = m_at;
        ReadDigitsOneByOne();
        const auto integerDigits = static_cast<std::size_t>(m_at - start);
        std::size_t fractionDigits = 0;
        if (m_at != m_end && *m_at == '.') {
            const Char* const fraction = ++m_at;
            if constexpr (std::is_same_v<Char, char>) {
                ReadEightDigitRuns();
            }
            ReadDigitsOneByOne();
            fractionDigits = static_cast<std::size_t>(m_at - fraction);
        }
        int exponent = 0;
        if (integerDigits + fractionDigits - 1 >= kMostDigits || !ReadExponent(exponent) ||
            m_at != m_end ||
            !ExactDecimal(m_mantissa, exponent - static_cast<int>(fractionDigits), value)) {
            return false;
        }
        value = negative ? -value : value;
        return true;
    }

private:
    // Any 19 digits fit 64 bits; more wrap the mantissa, and such a text is left to the general
    // reading.
    static constexpr std::size_t kMostDigits = 19;

    static unsigned Unit(Char unit) { return static_cast<std::make_unsigned_t<Char>>(unit); }

    void ReadEightDigitRuns() {
        using namespace haldor::decimal_chunks;
        while (m_end - m_at >= 8) {
            const std::uint64_t digits = LoadDigitBytes(m_at);
            if (!AllDigits(digits)) {
                return;
            }
            m_mantissa = m_mantissa * 100000000 + EightDigitsValue(digits);
            m_at += 8;
        }
    }

    void ReadDigitsOneByOne() {
        for (; m_at != m_end; ++m_at) {
            const unsigned digit = Unit(*m_at) - unsigned{'0'};
            if (digit > 9) {
                return;
            }
            m_mantissa = m_mantissa * 10 + digit;
        }
    }

    // An exponent of one to three digits that ends the text, or none; false for any other.
    bool ReadExponent(int& exponent) {
        if (m_at == m_end || (*m_at != 'e' && *m_at != 'E')) {
            return true;
        }
        ++m_at;
        const bool negative = m_at != m_end && *m_at == '-';
        if (m_at != m_end && (*m_at == '-' || *m_at == '+')) {
            ++m_at;
        }
        const auto length = static_cast<std::size_t>(m_end - m_at);
        if (length == 0 || length > 3) {
            return false;
        }
        int magnitude = 0;
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned digit = Unit(m_at[k]) - unsigned{'0'};
            if (digit > 9) {
                return false;
            }
            magnitude = magnitude * 10 + static_cast<int>(digit);
        }
        m_at = m_end;
        exponent = negative ? -magnitude : magnitude;
        return true;
    }

    const Char* m_at;
    const Char* const m_end;
    std::uint64_t m_mantissa = 0;
};

// The form in which a save writes every float, "%.9e" (d.ddddddddde+XX, a minus before it for a
// negative value), read at its fixed places: the nine fraction digits after the first are one
// eight-digit run and one digit. ExactDecimal decides which values it reads, as for any plain
// number, so it reads each of them as PlainDoubleReader would; the rest of the form goes on to
// that reader.
bool ReadSavedExponentText(std::string_view text, double& value) {
    using namespace haldor::decimal_chunks;
    constexpr std::size_t kLength = 15;  // "1.234567890e+05"
    constexpr int kFractionDigits = 9;
    const bool negative = !text.empty() && text[0] == '-';
    if (text.size() != kLength + (negative ? 1 : 0)) {
        return false;
    }
    const char* const at = text.data() + (negative ? 1 : 0);
    const auto digit = [at](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(at[k])) - unsigned{'0'};
    };
    const std::uint64_t run = LoadDigitBytes(at + 2);
    const bool form = digit(0) <= 9 && at[1] == '.' && AllDigits(run) && digit(10) <= 9 &&
                      (at[11] == 'e' || at[11] == 'E') && (at[12] == '+' || at[12] == '-') &&
                      digit(13) <= 9 && digit(14) <= 9;
    if (!form) {
        return false;
    }
    const std::uint64_t mantissa =
        digit(0) * std::uint64_t{1000000000} + EightDigitsValue(run) * std::uint64_t{10} + digit(10);
    const int magnitude = static_cast<int>(digit(13) * 10 + digit(14));
    const int exponent = at[12] == '-' ? -magnitude : magnitude;
    if (!ExactDecimal(mantissa, exponent - kFractionDigits, value)) {
        return false;
    }
    value = negative ? -value : value;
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

// The general reading, out of line, so that the one-pass reading before it is not slowed by it.
[[gnu::noinline]] double ReadLeadingDouble(std::string_view text) {
    return ReadDouble(text, true).value;
}

}  // namespace

double ParseDouble(std::u16string_view text) {
    if (double plain = 0.0; PlainDoubleReader(text).Read(plain)) {
        return plain;
    }
    return ReadDouble(text, true).value;
}
double ParseDouble(std::string_view text) {
    if (double saved = 0.0; ReadSavedExponentText(text, saved)) {
        return saved;
    }
    if (double plain = 0.0; PlainDoubleReader(text).Read(plain)) {
        return plain;
    }
    return ReadLeadingDouble(text);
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
