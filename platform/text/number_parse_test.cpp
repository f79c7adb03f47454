#include "platform/text/number_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/convert.h"
#include "platform/text/format.h"

namespace {

constexpr std::int32_t kLongMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLongMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint32_t kULongMax = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kUInt64Max = std::numeric_limits<std::uint64_t>::max();

// One text read by all four readers with one radix, and what each must give.
struct Case {
    const WCHAR* text;
    int radix;
    LONG asLong;
    LONGLONG asInt64;
    ULONG asULong;
    ULONGLONG asUInt64;
};

const Case kCases[] = {
    {nullptr, 10, 0, 0, 0, 0},
    {u"", 10, 0, 0, 0, 0},
    {u"abc", 10, 0, 0, 0, 0},
    {u" 12x", 10, 12, 12, 12, 12},
    {u"\t\n\v\f\r 7", 10, 7, 7, 7, 7},
    {u"\u00A0"
     u"7",
     10, 0, 0, 0, 0},  // only ASCII white space is skipped
    {u"+7", 10, 7, 7, 7, 7},
    {u"-1", 10, -1, -1, 4294967295u, 18446744073709551615u},
    {u"- 1", 10, 0, 0, 0, 0},
    {u"+-1", 10, 0, 0, 0, 0},
    {u"12 34", 10, 12, 12, 12, 12},
    {u"007", 10, 7, 7, 7, 7},
    {u"\uFF11", 10, 0, 0, 0, 0},  // a full-width digit is no digit
    // Radix 16 and its prefix.
    {u"0x1A", 16, 26, 26, 26, 26},
    {u"0X1a", 16, 26, 26, 26, 26},
    {u"1A", 16, 26, 26, 26, 26},
    {u"-0x1A", 16, -26, -26, 4294967270u, 18446744073709551590u},
    {u"0x", 16, 0, 0, 0, 0},
    {u"0xg", 16, 0, 0, 0, 0},
    {u"ffffffff", 16, kLongMax, 4294967295, 4294967295u, 4294967295u},
    // Radix 0 picks the radix from the prefix.
    {u"0x1A", 0, 26, 26, 26, 26},
    {u"077", 0, 63, 63, 63, 63},
    {u"078", 0, 7, 7, 7, 7},
    {u"0", 0, 0, 0, 0, 0},
    {u"  -077", 0, -63, -63, 4294967233u, 18446744073709551553u},
    {u"19", 0, 19, 19, 19, 19},
    // Radix 10 reads no prefix.
    {u"0x1A", 10, 0, 0, 0, 0},
    // Other radixes; letters count from 10 in either case.
    {u"1012", 2, 5, 5, 5, 5},
    {u"zZ", 36, 1295, 1295, 1295, 1295},
    {u"z", 35, 0, 0, 0, 0},
    {u"12", 1, 0, 0, 0, 0},
    {u"12", 37, 0, 0, 0, 0},
    {u"12", -10, 0, 0, 0, 0},
    // The edges of each width.
    {u"2147483647", 10, kLongMax, 2147483647, 2147483647u, 2147483647u},
    {u"2147483648", 10, kLongMax, 2147483648, 2147483648u, 2147483648u},
    {u"-2147483648", 10, kLongMin, -2147483648LL, 2147483648u, 18446744071562067968u},
    {u"-2147483649", 10, kLongMin, -2147483649LL, 2147483647u, 18446744071562067967u},
    {u"4294967295", 10, kLongMax, 4294967295, kULongMax, 4294967295u},
    {u"4294967296", 10, kLongMax, 4294967296, kULongMax, 4294967296u},
    {u"-4294967295", 10, kLongMin, -4294967295LL, 1u, 18446744069414584321u},
    {u"-4294967296", 10, kLongMin, -4294967296LL, kULongMax, 18446744069414584320u},
    {u"9223372036854775807", 10, kLongMax, kInt64Max, kULongMax, 9223372036854775807u},
    {u"9223372036854775808", 10, kLongMax, kInt64Max, kULongMax, 9223372036854775808u},
    {u"-9223372036854775808", 10, kLongMin, kInt64Min, kULongMax, 9223372036854775808u},
    {u"-9223372036854775809", 10, kLongMin, kInt64Min, kULongMax, 9223372036854775807u},
    {u"18446744073709551615", 10, kLongMax, kInt64Max, kULongMax, kUInt64Max},
    {u"18446744073709551616", 10, kLongMax, kInt64Max, kULongMax, kUInt64Max},
    {u"-18446744073709551616", 10, kLongMin, kInt64Min, kULongMax, kUInt64Max},
    {u"99999999999999999999999999999999x", 10, kLongMax, kInt64Max, kULongMax, kUInt64Max},
    {u"0xFFFFFFFFFFFFFFFF", 0, kLongMax, kInt64Max, kULongMax, kUInt64Max},
    {u"0x10000000000000000", 0, kLongMax, kInt64Max, kULongMax, kUInt64Max},
};

std::string Describe(const Case& c) {
    std::string shown = c.text == nullptr ? "(null)" : "\"";
    for (const WCHAR* p = c.text; p != nullptr && *p != 0; ++p) {
        shown += *p < 0x80 ? static_cast<char>(*p) : '?';
    }
    return shown + "\" radix " + std::to_string(c.radix);
}

TEST(NumberParseTest, TerminatedTexts) {
    for (const Case& c : kCases) {
        EXPECT_EQ(ParseLong(c.text, c.radix), c.asLong) << Describe(c);
        EXPECT_EQ(ParseInt64(c.text, c.radix), c.asInt64) << Describe(c);
        EXPECT_EQ(ParseULong(c.text, c.radix), c.asULong) << Describe(c);
        EXPECT_EQ(ParseUInt64(c.text, c.radix), c.asUInt64) << Describe(c);
    }
}

TEST(NumberParseTest, CountedTextsReadTheSame) {
    for (const Case& c : kCases) {
        const std::u16string_view text = c.text != nullptr ? c.text : u"";
        EXPECT_EQ(ParseLong(text, c.radix), c.asLong) << Describe(c);
        EXPECT_EQ(ParseInt64(text, c.radix), c.asInt64) << Describe(c);
        EXPECT_EQ(ParseULong(text, c.radix), c.asULong) << Describe(c);
        EXPECT_EQ(ParseUInt64(text, c.radix), c.asUInt64) << Describe(c);
    }
}

TEST(NumberParseTest, CountedTextEndsAtItsLength) {
    const std::u16string digits = u"123456";
    struct Case {
        std::size_t length;
        LONG value;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {3, 123}, {6, 123456}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLong(std::u16string_view(digits).substr(0, c.length), 10), c.value);
    }
    // A prefix cut after "0" and after "0x" reads a lone zero.
    EXPECT_EQ(ParseULong(std::u16string_view(u"0x1F", 1), 0), 0u);
    EXPECT_EQ(ParseULong(std::u16string_view(u"0x1F", 2), 16), 0u);
    // An embedded NUL stops a counted text as it stops a terminated one.
    EXPECT_EQ(ParseInt64(std::u16string_view(u"12\0"
                                             u"34",
                                             5),
                         10),
              12);
}

// 8-bit texts are read by the same rules: only ASCII bytes can be white space, signs or digits,
// so a UTF-8 text reads as its UTF-16 form does.
TEST(NumberParseTest, EightBitTextsReadAsTheirUtf16Form) {
    const char* texts[] = {"", " -42x", "\t+7", "0x1A", "9223372036854775808", "-1",
                           "\u00A07",  // a no-break space, then 7
                           "\xEF\xBC\x91", "12\xC3\xA9", "1.5e3", "-.5E-1", "inf", "  nan", "1e400",
                           // Plain decimal texts, which are read directly, at their edges.
                           "0", "-0", "-", "12a", "123456789012345678", "-123456789012345678",
                           "1234567890123456789", "2147483648", "-2147483649",
                           "00000000000000000000000000042"};
    for (const char* text : texts) {
        const std::u16string wide = Utf8ToUtf16(text);
        EXPECT_EQ(ParseLong(std::string_view(text), 10), ParseLong(wide, 10)) << text;
        EXPECT_EQ(ParseLong(std::string_view(text), 16), ParseLong(wide, 16)) << text;
        EXPECT_EQ(ParseInt64(std::string_view(text), 0), ParseInt64(wide, 0)) << text;
        EXPECT_EQ(ParseUInt64(std::string_view(text), 10), ParseUInt64(wide, 10)) << text;
        const double narrow = ParseDouble(std::string_view(text));
        const double utf16 = ParseDouble(wide);
        EXPECT_TRUE(narrow == utf16 || (std::isnan(narrow) && std::isnan(utf16))) << text;
    }
}

// Decimal texts are read correctly rounded, whichever way they take (small mantissas and powers
// of ten are multiplied or divided exactly; the rest go to the exact general conversion): each
// reading equals std::from_chars's.
TEST(NumberParseTest, DoublesReadCorrectlyRounded) {
    std::vector<std::string> texts = {"9007199254740992",  // 2^53: the largest exact mantissa
                                      "9007199254740993",  // past it
                                      "1e22",              // the largest exact power of ten
                                      "1e23",
                                      "1e-22",
                                      "1e-23",
                                      "123456789012345678e-5",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0.000000000e+00",
                                      "4.940656458e-324",
                                      "1.797693134e+308",
                                      "3.0000000000000004",
                                      "0.1",
                                      "7e+022",
                                      "8.5e-0001"};
    // The forms a save writes ("%.9e") and a full round trip's, over a spread of magnitudes.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int n = 0; n < 2000; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double value =
            static_cast<double>(state >> 11) * 0x1p-53 * std::pow(10.0, n % 40 - 20);
        char text[64];
        std::snprintf(text, sizeof text, n % 2 == 0 ? "%.9e" : "%.17g", value);
        texts.emplace_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        EXPECT_EQ(ParseDouble(std::string_view(text)), expected) << text;
        EXPECT_EQ(ParseDouble(Utf8ToUtf16(text)), expected) << text;
        EXPECT_EQ(ParseDouble(std::string_view("-" + text)), -expected) << text;
    }
    EXPECT_TRUE(std::signbit(ParseDouble(std::string_view("-0.000000000e+00"))));
}

// The decided readings of the texts where readers could differ, by every kind of reader.
TEST(NumberParseTest, DecidedReadingsOfEveryReader) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::u16string_view text;
        LONG leadingLong;                   // ParseLong, radix 10
        double leadingDouble;               // ParseDouble
        WholeNumber whole;                  // ParseWholeInteger over the 32-bit range
        LONGLONG wholeValue;                // its value when kNumber
        std::optional<double> wholeDouble;  // ParseWholeDouble
    };
    const Case cases[] = {
        {u"0x10", 0, 0.0, WholeNumber::kNotNumber, 0, std::nullopt},
        {u" 12", 12, 12.0, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"12 ", 12, 12.0, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"+3", 3, 3.0, WholeNumber::kNumber, 3, 3.0},
        {u"-0", 0, -0.0, WholeNumber::kNumber, 0, -0.0},
        {u"1.5e3", 1, 1500.0, WholeNumber::kNotNumber, 0, 1500.0},
        {u"12abc", 12, 12.0, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"", 0, 0.0, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"-", 0, 0.0, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"2147483648", kLongMax, 2147483648.0, WholeNumber::kOutOfRange, 0, 2147483648.0},
        {u"-2147483648", kLongMin, -2147483648.0, WholeNumber::kNumber, -2147483648LL,
         -2147483648.0},
        {u"99999999999999999999", kLongMax, 1e20, WholeNumber::kOutOfRange, 0, 1e20},
        {u"99999999999999999999x", kLongMax, 1e20, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"1e400", 1, kInf, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"inf", 0, kInf, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"-Infinity", 0, -kInf, WholeNumber::kNotNumber, 0, std::nullopt},
        {u"\u0660", 0, 0.0, WholeNumber::kNotNumber, 0, std::nullopt},        // Arabic-Indic zero
        {u"\uFF11\uFF12", 0, 0.0, WholeNumber::kNotNumber, 0, std::nullopt},  // full-width 12
        {u"1,5", 1, 1.0, WholeNumber::kNotNumber, 0, std::nullopt},           // the point only
    };
    for (const Case& c : cases) {
        const std::string shown = Utf16ToUtf8(c.text);
        EXPECT_EQ(ParseLong(c.text, 10), c.leadingLong) << shown;
        const double leading = ParseDouble(c.text);
        EXPECT_EQ(leading, c.leadingDouble) << shown;
        EXPECT_EQ(std::signbit(leading), std::signbit(c.leadingDouble)) << shown;
        LONGLONG whole = -7;
        EXPECT_EQ(ParseWholeInteger(c.text, kLongMin, kLongMax, &whole), c.whole) << shown;
        EXPECT_EQ(whole, c.whole == WholeNumber::kNumber ? c.wholeValue : -7) << shown;
        EXPECT_EQ(ParseWholeDouble(c.text), c.wholeDouble) << shown;
    }
    EXPECT_TRUE(std::isnan(ParseDouble(u"nan")));
    EXPECT_TRUE(std::isnan(ParseDouble(u" -NaN(1)")));
    EXPECT_EQ(ParseWholeDouble(u"nan"), std::nullopt);
}

TEST(NumberParseTest, LeadingDoubleSyntax) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::u16string_view text;
        double value;
    };
    const Case cases[] = {
        {u".5", 0.5},
        {u"5.", 5.0},
        {u".", 0.0},
        {u"-.", 0.0},
        {u"e5", 0.0},
        {u"1e", 1.0},
        {u"1e+", 1.0},
        {u"1e-x", 1.0},
        {u"2E+2", 200.0},
        {u"-.5e-1", -0.05},
        {u"\t\r\n 7.25", 7.25},
        {u"+-1", 0.0},
        {u"1.2.3", 1.2},
        {u"in", 0.0},
        {u"infinit", kInf},  // "inf" and the rest ignored
        {u"1e308", 1e308},
        {u"4.9406564584124654e-324", 4.9406564584124654e-324},  // the smallest subnormal
        {u"-1e400", -kInf},
        {u"1e-400", 0.0},
        {u"0.000000000000000000001e328", 1e307},
        {u"100e307", kInf},
        {u"0.01e311", kInf},
        {u"1000e-330", 0.0},
        {u"0.0000001e-318", 0.0},
        {u"1e99999999999999999999", kInf},
        {u"1e-99999999999999999999", 0.0},
        {u"0e999999", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDouble(c.text), c.value) << Utf16ToUtf8(c.text);
    }
    EXPECT_TRUE(std::signbit(ParseDouble(u"-1e-400")));
}

// Every value the "%.9e" writer writes, infinities and NaN included, reads back to a value the
// writer writes the same way. (Not DBL_MAX: its ten digits round up beyond the range of a double,
// and that text reads as infinity.)
TEST(NumberParseTest, DoublesWrittenAsExponentTextsReadBack) {
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             0.1,
                             1.0 / 3.0,
                             -1234.5,
                             1.7e308,
                             -1.7e308,
                             DBL_MIN,
                             5e-324,
                             -2.5e-300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        char written[64];
        _snprintf(written, sizeof written, "%.9e", value);
        char reread[64];
        _snprintf(reread, sizeof reread, "%.9e", ParseDouble(std::string_view(written)));
        EXPECT_STREQ(reread, written);
    }
}

// Plain decimal integers in 8-bit form are read four to eight digits at once; the UTF-16 form
// always takes the general reading. Every length up to past the plain form's, with and without a
// minus, and with each byte in turn replaced by one just outside the digits (or a sign, a blank,
// a byte beyond ASCII), must read the same in both.
TEST(NumberParseTest, EightBitPlainIntegersReadAsTheGeneralReading) {
    std::mt19937 random(20261216);
    const char others[] = {'/', ':', ' ', '+', '-', '.', '\0', '\x80', '\xB0', '\xFF'};
    const auto expectSame = [](const std::string& text) {
        const std::u16string wide = Utf8ToUtf16(text);
        ASSERT_EQ(ParseLong(std::string_view(text), 10), ParseLong(wide, 10)) << text;
        ASSERT_EQ(ParseInt64(std::string_view(text), 10), ParseInt64(wide, 10)) << text;
    };
    for (std::size_t length = 1; length <= 21; ++length) {
        for (int n = 0; n < 20; ++n) {
            std::string digits;
            for (std::size_t i = 0; i < length; ++i) {
                digits += static_cast<char>('0' + random() % 10);
            }
            for (const std::string& text : {digits, "-" + digits}) {
                expectSame(text);
                for (std::size_t at = 0; at < text.size(); ++at) {
                    std::string changed = text;
                    changed[at] = others[random() % std::size(others)];
                    expectSame(changed);
                }
            }
        }
    }
}

// Plain decimal texts are read in one pass, in 8-bit and UTF-16 form alike; ParseWholeDouble
// always takes the general reading. The forms must give the same value, sign and NaN-ness for the
// texts at the edges of the one-pass form (which it takes or leaves), and for many random texts
// made of the characters of numbers; a text that is one whole finite number must read as the
// general reading reads it.
TEST(NumberParseTest, EightBitDoublesReadAsTheGeneralReading) {
    const auto same = [](double a, double b) {
        return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
    };
    const auto expectSame = [&same](const std::string& text) {
        const std::u16string utf16 = Utf8ToUtf16(text);
        const double narrow = ParseDouble(std::string_view(text));
        const double wide = ParseDouble(utf16);
        ASSERT_TRUE(same(narrow, wide)) << text << ": " << narrow << " against " << wide;
        if (const std::optional<double> general = ParseWholeDouble(utf16)) {
            ASSERT_TRUE(same(wide, *general)) << text << ": " << wide << " against " << *general;
        }
    };
    const char* edges[] = {
        "", "-", "+", ".", "-.", "e5", ".e5", "0", "-0", "-0.0", "0.", ".5", "5.", "+1.5", " 1.5",
        "1.5 ", "1.5x", "1.5e", "1.5e+", "1.5e-", "1.5ex", "1.5e+07", "1.5E-07", "1.5e0", "1.5e000",
        "1.5e0001", "1.5e-0001", "1e22", "1e23", "1e-22", "1e-23", "1.5e308", "1.5e999", "1.5e-999",
        "2e-325", "12345678", "123456789", "1234567890123456789", "12345678901234567890",
        "0.1234567890123456789",
        // Twenty digits whose value modulo 2^64 is small, which a reading that let them wrap
        // would take for 5.
        "18446744073709551621", "1844674407370955162.1", "0.18446744073709551621e20",
        "0.12345678901234567890", "00000000000000000001", "0000000000000000001", "9007199254740992",
        "9007199254740993", "9007199254740993e-3", "1.00000000a", "1.0000000a0", "1.2345678/9",
        "1.2345678:9", "3.333333330e-01", "-3.333333330e-01", "1.000000000e+00", "-0.000000000e+00",
        "4.940656458e-324", "1.797693134e+308", "1.797693135e+308", "inf", "-nan", "1.5\xC3\xA9",
        "1.5\xFF", "1\xB0", "1.5e1\x80"};
    for (const char* text : edges) {
        expectSame(text);
    }
    std::mt19937 random(20261216);
    const char alphabet[] = "0123456789012345678901234567890123456789..eE+-- x";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const std::size_t length = 1 + random() % 26;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % (sizeof alphabet - 1)];
        }
        expectSame(text);
    }
    // The forms a save writes, of random values over the whole range.
    for (int n = 0; n < 20000; ++n) {
        const std::uint64_t bits = (std::uint64_t{random()} << 32) | random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        char text[64];
        std::snprintf(text, sizeof text,
                      n % 3 == 0   ? "%.9e"
                      : n % 3 == 1 ? "%.17g"
                                   : "%.6f",
                      value);
        expectSame(text);
    }
}

TEST(NumberParseTest, FloatsNarrowWithoutLeavingTheirRange) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ParseFloat(u"0.5"), 0.5f);
    EXPECT_EQ(ParseFloat(u"3.4028234e38"), FLT_MAX);
    EXPECT_EQ(ParseFloat(u"3.4028235e38"), FLT_MAX);  // rounds down to the largest float
    EXPECT_EQ(ParseFloat(u"3.5e38"), kInf);
    EXPECT_EQ(ParseFloat(std::string_view("-1e39")), -kInf);
    EXPECT_EQ(ParseFloat(u"1e-50"), 0.0f);
    EXPECT_TRUE(std::isnan(ParseFloat(u"nan")));
}

TEST(NumberParseTest, WholeIntegersWithinTheirRange) {
    constexpr LONGLONG kMin = std::numeric_limits<LONGLONG>::min();
    constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();
    struct Case {
        std::u16string_view text;
        LONGLONG min;
        LONGLONG max;
        WholeNumber result;
        LONGLONG value;
    };
    const Case cases[] = {
        {u"0", 0, 0, WholeNumber::kNumber, 0},
        {u"007", 0, 10, WholeNumber::kNumber, 7},
        {u"-1", 0, 10, WholeNumber::kOutOfRange, 0},
        {u"11", 0, 10, WholeNumber::kOutOfRange, 0},
        {u"4294967295", 0, 4294967295LL, WholeNumber::kNumber, 4294967295LL},
        {u"4294967296", 0, 4294967295LL, WholeNumber::kOutOfRange, 0},
        {u"9223372036854775807", kMin, kMax, WholeNumber::kNumber, kMax},
        {u"-9223372036854775808", kMin, kMax, WholeNumber::kNumber, kMin},
        {u"9223372036854775808", kMin, kMax, WholeNumber::kOutOfRange, 0},
        {u"-9223372036854775809", kMin, kMax, WholeNumber::kOutOfRange, 0},
        {u"18446744073709551616", kMin, kMax, WholeNumber::kOutOfRange, 0},
        {u"+", kMin, kMax, WholeNumber::kNotNumber, 0},
        {u"--1", kMin, kMax, WholeNumber::kNotNumber, 0},
        {u"1-", kMin, kMax, WholeNumber::kNotNumber, 0},
        {u"0x1", kMin, kMax, WholeNumber::kNotNumber, 0},
        {u"1.0", kMin, kMax, WholeNumber::kNotNumber, 0},
        {std::u16string_view(u"12\0"
                             u"3",
                             4),
         kMin, kMax, WholeNumber::kNotNumber, 0},
    };
    for (const Case& c : cases) {
        LONGLONG value = -7;
        EXPECT_EQ(ParseWholeInteger(c.text, c.min, c.max, &value), c.result) << Utf16ToUtf8(c.text);
        EXPECT_EQ(value, c.result == WholeNumber::kNumber ? c.value : -7) << Utf16ToUtf8(c.text);
    }
}

// Outside input may be any length: a reading is one pass over it, and a number far longer than
// any value still reads by its rule.
TEST(NumberParseTest, VeryLongTextsReadInOnePass) {
    const std::u16string digits(2'000'000, u'9');
    EXPECT_EQ(ParseLong(digits, 10), kLongMax);
    EXPECT_EQ(ParseUInt64(u"-" + digits, 10), std::numeric_limits<ULONGLONG>::max());
    EXPECT_EQ(ParseDouble(digits), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDouble(u"0." + std::u16string(2'000'000, u'0') + u"1"), 0.0);
    EXPECT_EQ(ParseDouble(u"0." + std::u16string(2'000'000, u'0') + u"15e2000005"), 1.5e4);
    EXPECT_EQ(ParseDouble(std::u16string(2'000'000, u' ') + u"2.5"), 2.5);
    LONGLONG value = 0;
    EXPECT_EQ(ParseWholeInteger(digits, 0, 100, &value), WholeNumber::kOutOfRange);
    EXPECT_EQ(ParseWholeInteger(digits + u"x", 0, 100, &value), WholeNumber::kNotNumber);
    EXPECT_EQ(ParseWholeDouble(digits + u"e-1999990"), 1e10);
    const std::string narrow(2'000'000, '9');
    EXPECT_EQ(ParseInt64(std::string_view(narrow), 10), std::numeric_limits<LONGLONG>::max());
    // The 8-bit double reading's one pass gives way to the general one on such texts.
    EXPECT_EQ(ParseDouble(std::string_view(narrow)), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDouble(std::string_view("0." + std::string(2'000'000, '0') + "15e2000005")),
              1.5e4);
    EXPECT_EQ(ParseDouble(std::string_view("1.5e" + narrow)),
              std::numeric_limits<double>::infinity());
}

}  // namespace

// The saved float form "d.ddddddddde+XX" is read at its fixed places in 8-bit text. For random
// digits with every two-digit exponent of either sign (inside, at and past the range where one
// multiplication or division is exact), zeros and a minus, each reading must equal
// std::from_chars's and the UTF-16 reading's, sign of zero included; so must the same texts with
// one byte in turn replaced by a byte that breaks the form, and texts one byte longer or shorter.
TEST(NumberParseTest, SavedExponentTextsReadAsTheGeneralReading) {
    const auto expectSame = [](const std::string& text) {
        double expected = 0.0;
        const char* const begin = text.data() + (text.starts_with('-') ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), expected);
        const double narrow = ParseDouble(std::string_view(text));
        const double wide = ParseDouble(Utf8ToUtf16(text));
        ASSERT_EQ(std::signbit(narrow), std::signbit(wide)) << text;
        ASSERT_TRUE(narrow == wide || (std::isnan(narrow) && std::isnan(wide))) << text;
        const bool startsWithDigit =
            begin != text.data() + text.size() && *begin >= '0' && *begin <= '9';
        if (startsWithDigit && error == std::errc() && end == text.data() + text.size()) {
            ASSERT_EQ(narrow, text.starts_with('-') ? -expected : expected) << text;
        }
    };
    std::mt19937 random(20261217);
    const char breakers[] = {'/', ':', '.', 'e', '+', '-', ' ', 'x', '\0', '\xC3'};
    for (int exponent = -99; exponent <= 99; ++exponent) {
        for (int n = 0; n < 12; ++n) {
            char digits[11];
            for (char& digit : digits) {
                digit = static_cast<char>('0' + random() % 10);
            }
            if (n == 0) {
                std::memset(digits, '0', sizeof digits);  // zero, whatever the exponent
            }
            char text[32];
            std::snprintf(text, sizeof text, "%s%c.%.9se%c%02d", n % 2 == 1 ? "-" : "", digits[0],
                          digits + 1, exponent < 0 ? '-' : '+', std::abs(exponent));
            const std::string saved = text;
            expectSame(saved);
            expectSame(saved.substr(0, saved.size() - 1));
            expectSame(saved + "0");
            std::string changed = saved;
            const std::size_t at = random() % saved.size();
            changed[at] = breakers[random() % std::size(breakers)];
            expectSame(changed);
        }
    }
    EXPECT_TRUE(std::signbit(ParseDouble(std::string_view("-0.000000000e+00"))));
    EXPECT_FALSE(std::signbit(ParseDouble(std::string_view("0.000000000e-99"))));
}
