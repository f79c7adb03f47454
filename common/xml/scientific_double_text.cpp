#include "common/xml/scientific_double_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace haldor::xml {

namespace {

using ScientificWide = unsigned __int128;

// The ten digits are found exactly in 128-bit integers for magnitudes from about 1e-18 to 1e28,
// where nearly every saved value lies: value * 10^k = m * 2^q * 10^k for the k that puts it
// between 1e9 and 1e10, with what is shifted or divided away kept to round half to even. Other
// magnitudes, subnormals, infinities and NaNs take the general formatter, which writes the same
// text.
constexpr int kMostScaleUp = 27;    // 5^27 is the largest power of five below 2^64
constexpr int kMostScaleDown = 19;  // 10^19 is the largest power of ten below 2^64

struct ScientificDoublePowers {
    std::uint64_t fives[kMostScaleUp + 1] = {};
    std::uint64_t tens[kMostScaleDown + 1] = {};
    constexpr ScientificDoublePowers() {
        fives[0] = 1;
        for (int k = 1; k <= kMostScaleUp; ++k) {
            fives[k] = fives[k - 1] * 5;
        }
        tens[0] = 1;
        for (int k = 1; k <= kMostScaleDown; ++k) {
            tens[k] = tens[k - 1] * 10;
        }
    }
};
constexpr ScientificDoublePowers kScientificDoublePowers;

constexpr std::uint64_t kLeastTenDigits = 1000000000;     // 1e9
constexpr std::uint64_t kPastTenDigits = 10000000000ull;  // 1e10

// The integer part of m * 2^q * 10^k, and the value rounded half to even to an integer; false
// when k is beyond the exact range.
bool ScaledRounded(std::uint64_t mantissa, int binaryExponent, int scale, std::uint64_t& integer,
                   std::uint64_t& rounded) {
    ScientificWide whole = 0;
    ScientificWide remainder = 0;
    ScientificWide divisor = 0;  // what the remainder is a fraction of
    if (scale >= 0) {
        if (scale > kMostScaleUp) {
            return false;
        }
        // m * 5^k stays below 2^116; the factor 2^(q + k) is a shift.
        const ScientificWide product =
            ScientificWide{mantissa} * kScientificDoublePowers.fives[scale];
        const int shift = binaryExponent + scale;
        // A value scaled up is below 1e11 only when m * 2^q is below 1e11 as well, where q is
        // far below -k: the shift is always to the right.
        if (shift >= 0 || -shift >= 116) {
            return false;
        }
        whole = product >> -shift;
        remainder = product & ((ScientificWide{1} << -shift) - 1);
        divisor = ScientificWide{1} << -shift;
    } else {
        if (-scale > kMostScaleDown || binaryExponent > 64) {
            return false;
        }
        // m * 2^q / 10^-k as one division: the numerator stays below 2^117, the denominator
        // below 2^116.
        const ScientificWide numerator = ScientificWide{mantissa}
                                         << (binaryExponent > 0 ? binaryExponent : 0);
        const ScientificWide denominator = ScientificWide{kScientificDoublePowers.tens[-scale]}
                                           << (binaryExponent < 0 ? -binaryExponent : 0);
        whole = numerator / denominator;
        remainder = numerator % denominator;
        divisor = denominator;
    }
    if (whole >= ScientificWide{kPastTenDigits} * 10) {
        return false;  // only for an estimate far off, which the caller then leaves alone
    }
    integer = static_cast<std::uint64_t>(whole);
    rounded = integer;
    const ScientificWide twice = remainder * 2;
    if (twice > divisor || (twice == divisor && (rounded & 1) != 0)) {
        ++rounded;
    }
    return true;
}

constexpr char kScientificDoubleDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* PutScientificDigitPair(unsigned pair, char* out) {
    out[0] = kScientificDoubleDigitPairs[2 * pair];
    out[1] = kScientificDoubleDigitPairs[2 * pair + 1];
    return out + 2;
}

// "d.ddddddddde±XX" of ten digits and a decimal exponent of at most two digits.
char* PutScientificTenDigits(std::uint64_t digits, int exponent, char* out) {
    *out++ = static_cast<char>('0' + digits / kLeastTenDigits);
    *out++ = '.';
    auto rest = static_cast<std::uint32_t>(digits % kLeastTenDigits);
    *out++ = static_cast<char>('0' + rest / 100000000);
    rest %= 100000000;
    out = PutScientificDigitPair(rest / 1000000, out);
    out = PutScientificDigitPair(rest / 10000 % 100, out);
    out = PutScientificDigitPair(rest / 100 % 100, out);
    out = PutScientificDigitPair(rest % 100, out);
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    return PutScientificDigitPair(static_cast<unsigned>(exponent < 0 ? -exponent : exponent), out);
}

char* PutScientificDoubleGenerally(double value, char* out) {
    return std::to_chars(out, out + kScientificDoubleTextMax, value, std::chars_format::scientific,
                         9)
        .ptr;
}

}  // namespace

char* PutScientificDouble(double value, char* out) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biasedExponent == 0 && fraction == 0) {
        if ((bits >> 63) != 0) {
            *out++ = '-';
        }
        constexpr std::string_view kZero = "0.000000000e+00";
        return std::copy(kZero.begin(), kZero.end(), out);
    }
    if (biasedExponent == 0 || biasedExponent == 0x7FF) {
        return PutScientificDoubleGenerally(value, out);
    }
    const std::uint64_t mantissa = fraction | (std::uint64_t{1} << 52);
    const int binaryExponent = biasedExponent - 1075;  // value = mantissa * 2^binaryExponent
    // The decimal exponent of 2^(q + 52), the value's lower bound: the value's own is this one
    // or the next (78913 / 2^18 is log10(2) closely enough that it is at most one off).
    int exponent = ((binaryExponent + 52) * 78913) >> 18;
    std::uint64_t integer = 0;
    std::uint64_t digits = 0;
    if (!ScaledRounded(mantissa, binaryExponent, 9 - exponent, integer, digits)) {
        return PutScientificDoubleGenerally(value, out);
    }
    if (integer < kLeastTenDigits || integer >= kPastTenDigits) {
        // The estimate was one off (the value lies in the next decade, or the approximation of
        // log10(2) fell just above an integer). Scaled anew, so that the rounding sees the whole
        // remainder at the tenth digit.
        exponent += integer < kLeastTenDigits ? -1 : 1;
        if (!ScaledRounded(mantissa, binaryExponent, 9 - exponent, integer, digits) ||
            integer < kLeastTenDigits || integer >= kPastTenDigits) {
            return PutScientificDoubleGenerally(value, out);
        }
    }
    if (digits == kPastTenDigits) {
        digits = kLeastTenDigits;  // 9.9999999995 and above round up to the next power of ten
        ++exponent;
    }
    if (exponent > 99 || exponent < -99) {
        return PutScientificDoubleGenerally(value, out);
    }
    if ((bits >> 63) != 0) {
        *out++ = '-';
    }
    return PutScientificTenDigits(digits, exponent, out);
}

}  // namespace haldor::xml
