#include "records/packed_text.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/convert.h"
#include "records/item_packed_texts.h"
#include "records/source_place.h"

namespace packed_text_test {
namespace {

// Texts of every kind the parsing rules cover, with characters beyond ASCII in keys, values and
// pieces of their own (a two-byte, a three-byte and a four-byte UTF-8 sequence, the last a
// surrogate pair in UTF-16).
const std::vector<std::u16string> kTexts{
    u"",
    u"l:0.5|t:-0.25|r:1e1|b:+.5",
    u"l:2.500000000e-01|t:7.500000000e-01|r:1.000000000e+00|b:-0.000000000e+00",
    u"b:4|r:3|t:2|l:1",
    u"l:1|l:2|r|t:1:2||",
    u"l:5\u00e9|t:\u00e95|r:\u20ac|b:1\U0001F600",
    u"\u00e9:1|l\u00e9:2|t:3\u20ac4|\U0001F600|r:  7",
    u"l:1e39|t:-1e39|r:1e-60|b:nan",
    u"l:1.00000000000000000000000000000000000000002|t:0x10|r:inf",
    u"decay:0.5&str:-2&rad:1e-3&color:-1&trail:7&filtering:1.5&fill:-3",
    u"color:4294967296&fill:99999999999&decay:\u00e9",
    u"color:  42\u00e9&fill:+7",
    u"fdeint:2|in:5000000000|out:-7|lstpos:-99999999999999999999|shwpos:12|lstst:x",
    u"in:1\u20ac|shwpos:3\u00e9|shwpos:4",
};

std::string Utf8(const std::u16string& text) {
    return Utf16ToUtf8(text);
}

std::array<float, 4> ParsedRect(PackedText text) {
    RectF rect{9, 9, 9, 9};
    ParseRectF(rect, text);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The packed fields of a source record, for comparing whole groups.
std::vector<double> SourceValues(const CVideoSourcePlace& p) {
    return {static_cast<double>(p.fdeinterlace),
            static_cast<double>(p.InPoint),
            static_cast<double>(p.OutPoint),
            static_cast<double>(p.LastPosition),
            static_cast<double>(p.LastRunState),
            p.decay,
            p.str,
            p.rad,
            static_cast<double>(p.color),
            p.trail,
            p.filtering,
            static_cast<double>(p.fill),
            static_cast<double>(p.fileShowPosition.value_or(-12345))};
}

CVideoSourcePlace ParsedSource(PackedText text) {
    CVideoSourcePlace record;
    record.ParseFileSettings(text);
    record.ParseEyeTrackerSettings(text);
    return record;
}

// Equal, NaN included: a NaN field reads as NaN in both forms.
template <class Values>
void ExpectSame(const Values& utf16, const Values& utf8, const std::string& text) {
    ASSERT_EQ(utf16.size(), utf8.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        if (utf16[i] != utf16[i]) {
            EXPECT_NE(utf8[i], utf8[i]) << text << " at " << i;
        } else {
            EXPECT_EQ(utf16[i], utf8[i]) << text << " at " << i;
        }
    }
}

TEST(PackedTextTest, AUtf8TextParsesToTheSameFieldsAsItsUtf16Form) {
    for (const std::u16string& text : kTexts) {
        const std::string utf8 = Utf8(text);
        ExpectSame(ParsedRect(text.c_str()), ParsedRect(PackedText(std::string_view(utf8))), utf8);
        ExpectSame(SourceValues(ParsedSource(text.c_str())),
                   SourceValues(ParsedSource(PackedText(std::string_view(utf8)))), utf8);
        EXPECT_EQ(ShowPositionOfFileText(text.c_str()),
                  ShowPositionOfFileText(PackedText(std::string_view(utf8))))
            << utf8;
    }
}

TEST(PackedTextTest, AUtf8TextIsCutIntoTheSamePiecesAsItsUtf16Form) {
    for (const std::u16string& text : kTexts) {
        for (const WCHAR separator : {u'|', u'&'}) {
            std::vector<std::pair<std::string, std::string>> wide;
            ForEachPackedPair(std::u16string_view(text), separator,
                              [&](std::u16string_view key, std::u16string_view value) {
                                  wide.emplace_back(Utf16ToUtf8(key), Utf16ToUtf8(value));
                              });
            const std::string utf8 = Utf8(text);
            std::vector<std::pair<std::string, std::string>> narrow;
            ForEachPackedPair(std::string_view(utf8), separator,
                              [&](std::string_view key, std::string_view value) {
                                  narrow.emplace_back(key, value);
                              });
            EXPECT_EQ(narrow, wide) << utf8;
        }
    }
}

TEST(PackedTextTest, Utf8ValueReadersReadAsTheUtf16Ones) {
    const std::vector<std::u16string> values{
        u"",
        u"12ab",
        u"  -3.75",
        u"\t+8",
        u"0x1F",
        u"2147483648",
        u"-2147483649",
        u"4294967295",
        u"4294967296",
        u"-1",
        u"99999999999999999999",
        u"1e3",
        u"5\u00e9",
        u"\u00e95",
        u"7\U0001F600",
        u"-0.000000000000000000000000000000000000125e38",
        u"3.399999952e+38",
        u"-0.000000000e+00",
        // Plain digits, which the UTF-8 unsigned reader reads directly, at the edges of its form.
        u"0",
        u"2155905152",
        u"9999999999",
        u"0004294967295",
        u"00000000007",
        u"12 ",
        u"+12",
    };
    std::vector<std::u16string> randomDigits;
    std::mt19937 random(20261216);
    for (int n = 0; n < 200; ++n) {
        std::u16string digits(1 + random() % 12, u'0');
        for (char16_t& digit : digits) {
            digit = static_cast<char16_t>(u'0' + random() % 10);
        }
        randomDigits.push_back(digits);
    }
    for (const std::u16string& value : values) {
        const std::string utf8 = Utf8(value);
        EXPECT_EQ(ReadPackedInt32(std::string_view(utf8)), ReadPackedInt32(value)) << utf8;
        EXPECT_EQ(ReadPackedInt64(std::string_view(utf8)), ReadPackedInt64(value)) << utf8;
        EXPECT_EQ(ReadPackedUInt32(std::string_view(utf8)), ReadPackedUInt32(value)) << utf8;
        const float wide = ReadPackedFloat(value);
        const float narrow = ReadPackedFloat(std::string_view(utf8));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(narrow), std::bit_cast<std::uint32_t>(wide)) << utf8;
    }
    for (const std::u16string& value : randomDigits) {
        const std::string utf8 = Utf8(value);
        EXPECT_EQ(ReadPackedUInt32(std::string_view(utf8)), ReadPackedUInt32(value)) << utf8;
    }
}

TEST(PackedTextTest, KeysMatchWholeAndOnlyInAscii) {
    EXPECT_TRUE(PackedKeyEquals(u"rang", std::string_view("rang")));
    EXPECT_FALSE(PackedKeyEquals(u"rang", std::string_view("ran")));
    EXPECT_FALSE(PackedKeyEquals(u"rang", std::string_view("ranga")));
    EXPECT_FALSE(PackedKeyEquals(u"rang", std::string_view("rang\0", 5)));
    EXPECT_TRUE(PackedKeyEquals(u"", std::string_view()));
}

// A text of many pieces parses in one pass over it: a million pieces of which the last one of
// a key wins.
TEST(PackedTextTest, AHugeTextParsesInOnePassAndItsLastKeyWins) {
    std::string text;
    constexpr int kPieces = 1000000;
    int lastLeft = 0;
    for (int i = 0; i < kPieces; ++i) {
        if (i % 3 == 0) {
            text += "zz:1|";
        } else if (i % 3 == 1) {
            lastLeft = i % 1000;
            text += "l:" + std::to_string(lastLeft) + "|";
        } else {
            text += "|";
        }
    }
    text += "t:2";
    const std::array<float, 4> rect = ParsedRect(PackedText(std::string_view(text)));
    EXPECT_EQ(rect, (std::array<float, 4>{static_cast<float>(lastLeft), 2, 0, 0}));
}

}  // namespace
}  // namespace packed_text_test
