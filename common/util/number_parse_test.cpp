#include "common/util/number_parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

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

}  // namespace
