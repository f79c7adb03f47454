#include "common/xml/scientific_double_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/text/format.h"

namespace haldor::xml {
namespace {

std::string Written(double value) {
    char text[kScientificDoubleTextMax];
    const char* end = PutScientificDouble(value, text);
    return std::string(text, static_cast<std::size_t>(end - text));
}

// The texts files hold today: the platform's "%.9e" and the general formatter it matches.
void ExpectTodaysText(double value) {
    char printed[64];
    _snprintf(printed, sizeof printed, "%.9e", value);
    char general[64];
    const char* end =
        std::to_chars(general, general + sizeof general, value, std::chars_format::scientific, 9)
            .ptr;
    const std::string written = Written(value);
    EXPECT_EQ(written, printed) << std::bit_cast<std::uint64_t>(value);
    EXPECT_EQ(written, std::string(general, static_cast<std::size_t>(end - general)))
        << std::bit_cast<std::uint64_t>(value);
}

double Neighbour(double value, double toward) {
    return std::nextafter(value, toward);
}

TEST(ScientificDoubleTextTest, EdgeValuesAreWrittenAsToday) {
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 1.0 / 3.0, 2.0 / 3.0, -1234.5, 9.9999999995,
        9.99999999949999, 9.9999999995000001, 0.99999999995, 999999999.5, 9999999999.5,
        // Exact ties at the tenth digit round half to even.
        1234567890.5, 1234567891.5, 10000000005.0, 10000000015.0, 12345678905.0, 0.1234567890625,
        DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, 5e-324, -5e-324, 2.2250738585072009e-308, infinity,
        -infinity, std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(), static_cast<double>(0.1f),
        static_cast<double>(FLT_MAX), static_cast<double>(FLT_MIN), 1e-18, 1e28, 9.9e27, 1.1e-18,
        1e100, 1e-100, 1e99, 9.9999999996e99, 1e-99, 9.99999999951e-100};
    // Every power of ten and the doubles beside it, across the exact range and past its ends.
    for (int exponent = -40; exponent <= 45; ++exponent) {
        const double power = std::pow(10.0, exponent);
        values.push_back(power);
        values.push_back(Neighbour(power, 0.0));
        values.push_back(Neighbour(power, infinity));
        // Just below and at the value that rounds up to the next power of ten.
        values.push_back(power * 9.9999999995);
        values.push_back(Neighbour(power * 9.9999999995, 0.0));
    }
    // Every power of two, for each binade's first estimate of its decimal exponent.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        values.push_back(std::ldexp(1.0, exponent));
        values.push_back(-std::ldexp(1.5, exponent - 1));
    }
    for (double value : values) {
        ExpectTodaysText(value);
    }
}

TEST(ScientificDoubleTextTest, ManyValuesAreWrittenAsToday) {
    std::mt19937_64 random(20261216);
    // Any bit pattern: most lie outside the range computed exactly, so the fall-back is covered.
    for (int i = 0; i < 20000; ++i) {
        ExpectTodaysText(std::bit_cast<double>(random()));
    }
    // Values in the range computed exactly, whole mantissas of random bits.
    std::uniform_int_distribution<int> binaryExponent(-70, 100);
    for (int i = 0; i < 100000; ++i) {
        const double mantissa = static_cast<double>(random() >> 11) / 9007199254740992.0;
        ExpectTodaysText(std::ldexp(1.0 + mantissa, binaryExponent(random)));
    }
    // Short decimals and ratios, as saved positions, volumes and rates are.
    for (int numerator = -2000; numerator <= 2000; ++numerator) {
        for (int denominator : {1, 3, 7, 10, 100, 1000, 30000}) {
            ExpectTodaysText(static_cast<double>(numerator) / denominator);
            ExpectTodaysText(static_cast<double>(static_cast<float>(numerator) / denominator));
        }
    }
}

}  // namespace
}  // namespace haldor::xml
