#include "records/item_packed_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "common/xml/serialize_node_testing.h"
#include "records/item_place.h"

namespace item_packed_texts_test {
namespace {

using Rect = std::array<float, 4>;

Rect Corners(const RectF& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Rect ParsedRect(const WCHAR* text) {
    RectF rect{9, 9, 9, 9};
    ParseRectF(rect, text);
    return Corners(rect);
}

// ---- Formats ----

TEST(ItemPackedTextsTest, EachGroupIsWrittenInItsFixedFormat) {
    CVideoItemPlace place;
    place.offset_x = 0.5f;
    place.offset_y = -2;
    place.rotate_x = 1;
    place.rotate_y = -2;
    place.rotate_z = 3;
    place.rotate_canvas = 270;
    place.key_chromargbkeyprimary = 2;
    place.key_chromargbkeythresh = 40;
    place.key_chromargbkeybalance = -5;
    place.cc_brightness = -10;
    place.cc_contrast = 20;
    place.cc_hue = 180;
    place.cc_saturation = std::numeric_limits<INT>::min();
    place.cc_dynamicrange = 1;
    place.key_chromahue = 120;
    place.key_chromabr = 25;
    place.key_colorrgb = 0x00FF00;
    place.R = 2.5f;
    place.la = 0.25f;
    place.fi = -1;

    struct Case {
        std::function<void(CString&)> format;
        const char16_t* expected;
    };
    const std::vector<Case> cases{
        {[&](CString& t) {
             FormatRectF({0, 0.5f, 1, 0.125f}, t);
         },
         u"l:0.000000000e+00|t:5.000000000e-01|r:1.000000000e+00|b:1.250000000e-01"},
        {[&](CString& t) {
             FormatPointF({-3, 1e-3f}, t);
         },
         u"x:-3.000000000e+00|y:1.000000047e-03"},
        {[&](CString& t) { place.FormatOffset(t); }, u"x:5.000000000e-01|y:-2.000000000e+00"},
        {[&](CString& t) { place.FormatRotate(t); }, u"x:1|y:-2|z:3|canvas:270"},
        {[&](CString& t) { place.FormatChromaRgbConfig(t); }, u"primary:2|thresh:40|balance:-5"},
        {[&](CString& t) { place.FormatColorCorrection(t); },
         u"br:-10|c:20|hue:180|sat:-2147483648|dr:1"},
        {[&](CString& t) { place.FormatChromaKeyConfig(t); },
         u"hue:120|rang:25|ranga:0|br:25|sat:25"},
        {[&](CString& t) { place.FormatColorKeyConfig(t); }, u"rgb:65280|rang:25|ranga:0"},
        {[&](CString& t) { place.FormatPanConfig(t); },
         u"R:2.500000000e+00&la:2.500000000e-01&fi:-1.000000000e+00"},
    };
    for (const Case& c : cases) {
        CString text = u"old text is replaced";
        c.format(text);
        EXPECT_EQ(text, c.expected);
    }
}

// ---- Parsing the rectangle, the shared rules ----

TEST(ItemPackedTextsTest, RectangleTextsParseFromFourZerosByTheSharedRules) {
    struct Case {
        const char16_t* text;  // null: no text at all
        Rect expected;
    };
    const std::vector<Case> cases{
        {nullptr, {0, 0, 0, 0}},
        {u"", {0, 0, 0, 0}},
        {u"l:0.5|t:0.5", {0.5f, 0.5f, 0, 0}},
        {u"b:4|r:3|t:2|l:1", {1, 2, 3, 4}},
        {u"t:2|b:4|l:1", {1, 2, 0, 4}},             // keys out of order are found all the same
        {u"lx:1|l:2|rb:3", {2, 0, 0, 0}},           // a key that starts like another is not it
        {u"l:1|r", {1, 0, 0, 0}},                   // a piece without colon is a key, value empty
        {u"r:7|r", {0, 0, 0, 0}},                   // ... and as the later duplicate it wins
        {u"l:1|l:2", {2, 0, 0, 0}},                 // the later duplicate wins
        {u"L:1|T:2|BR:3|b :4| b:5", {0, 0, 0, 0}},  // whole, case-sensitive keys only
        {u"l:1:2", {1, 0, 0, 0}},                   // further colons belong to the value
        {u"||l:3||", {3, 0, 0, 0}},                 // empty pieces are ignored
        {u"l:abc|t:-0.25x|r: 1e1|b:+.5", {0, -0.25f, 10, 0.5f}},
        {u"l:1e39|t:-1e39|r:1e-60",
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0, 0}},
        {u"l&t:1", {0, 0, 0, 0}},  // "&" is no separator here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsedRect(c.text), c.expected) << (c.text ? Narrow(c.text) : "(null)");
    }
}

TEST(ItemPackedTextsTest, PointTextsParseFromTwoZeros) {
    struct Case {
        const char16_t* text;
        float x;
        float y;
    };
    const std::vector<Case> cases{
        {u"", 0, 0},
        {u"y:2", 0, 2},
        {u"x:1.5|y:-3", 1.5f, -3},
        {u"X:1|Y:2", 0, 0},
    };
    for (const Case& c : cases) {
        PointF point{7, 7};
        ParsePointF(point, c.text);
        EXPECT_EQ(point.x, c.x) << Narrow(c.text);
        EXPECT_EQ(point.y, c.y) << Narrow(c.text);
    }
}

// ---- Parsing the item's groups ----

// The fields of every group, in a fixed order, for comparing whole records.
std::vector<double> GroupValues(const CVideoItemPlace& p) {
    return {p.offset_x,
            p.offset_y,
            static_cast<double>(p.rotate_x),
            static_cast<double>(p.rotate_y),
            static_cast<double>(p.rotate_z),
            static_cast<double>(p.rotate_canvas),
            static_cast<double>(p.key_chromargbkeyprimary),
            static_cast<double>(p.key_chromargbkeythresh),
            static_cast<double>(p.key_chromargbkeybalance),
            static_cast<double>(p.cc_brightness),
            static_cast<double>(p.cc_contrast),
            static_cast<double>(p.cc_hue),
            static_cast<double>(p.cc_saturation),
            static_cast<double>(p.cc_dynamicrange),
            static_cast<double>(p.key_chromahue),
            static_cast<double>(p.key_chromarang),
            static_cast<double>(p.key_chromaranga),
            static_cast<double>(p.key_chromabr),
            static_cast<double>(p.key_chromasat),
            static_cast<double>(p.key_colorrgb),
            static_cast<double>(p.key_colorrang),
            static_cast<double>(p.key_colorranga),
            p.R,
            p.la,
            p.fi};
}

// A record whose group fields all differ from every start value.
CVideoItemPlace Scrambled() {
    CVideoItemPlace p;
    p.offset_x = p.offset_y = 77;
    p.rotate_x = p.rotate_y = p.rotate_z = p.rotate_canvas = 77;
    p.key_chromargbkeyprimary = p.key_chromargbkeythresh = p.key_chromargbkeybalance = 77;
    p.cc_brightness = p.cc_contrast = p.cc_hue = p.cc_saturation = p.cc_dynamicrange = 77;
    p.key_chromahue = p.key_chromarang = p.key_chromaranga = 77;
    p.key_chromabr = p.key_chromasat = 77;
    p.key_colorrgb = p.key_colorrang = p.key_colorranga = 77;
    p.R = p.la = p.fi = 77;
    return p;
}

struct GroupCase {
    const char* group;
    std::function<void(CVideoItemPlace&)> parse;
    // Edits the scrambled record into the expected one.
    std::function<void(CVideoItemPlace&)> expect;
};

void ExpectGroupCases(const std::vector<GroupCase>& cases) {
    for (const GroupCase& c : cases) {
        CVideoItemPlace parsed = Scrambled();
        c.parse(parsed);
        CVideoItemPlace expected = Scrambled();
        c.expect(expected);
        EXPECT_EQ(GroupValues(parsed), GroupValues(expected)) << c.group;
    }
}

TEST(ItemPackedTextsTest, AnEmptyTextGivesEveryFieldOfItsGroupItsStartValueAndNothingElse) {
    ExpectGroupCases({
        {"offset", [](auto& p) { p.ParseOffset(u""); },
         [](auto& p) { p.offset_x = p.offset_y = 0; }},
        {"rotate", [](auto& p) { p.ParseRotate(nullptr); },
         [](auto& p) { p.rotate_x = p.rotate_y = p.rotate_z = p.rotate_canvas = 0; }},
        {"chroma rgb", [](auto& p) { p.ParseChromaRgbConfig(u""); },
         [](auto& p) {
             p.key_chromargbkeyprimary = 1;
             p.key_chromargbkeythresh = 50;
             p.key_chromargbkeybalance = 0;
         }},
        {"colour correction", [](auto& p) { p.ParseColorCorrection(u""); },
         [](auto& p) {
             p.cc_brightness = p.cc_contrast = p.cc_hue = p.cc_saturation = 0;
             p.cc_dynamicrange = 0;
         }},
        {"chroma key", [](auto& p) { p.ParseChromaKeyConfig(u""); },
         [](auto& p) {
             p.key_chromahue = 0;
             p.key_chromarang = 25;
             p.key_chromaranga = 0;
             p.key_chromabr = 50;
             p.key_chromasat = 50;
         }},
        {"colour key", [](auto& p) { p.ParseColorKeyConfig(u""); },
         [](auto& p) {
             p.key_colorrgb = 0;
             p.key_colorrang = 25;
             p.key_colorranga = 0;
         }},
        {"panorama", [](auto& p) { p.ParsePanConfig(u""); },
         [](auto& p) {
             p.R = 1;
             p.la = p.fi = 0;
         }},
    });
}

TEST(ItemPackedTextsTest, GroupKeysSetTheirFieldsAndTheRestStart) {
    ExpectGroupCases({
        {"hue only", [](auto& p) { p.ParseChromaKeyConfig(u"hue:120"); },
         [](auto& p) {
             p.key_chromahue = 120;
             p.key_chromarang = 25;
             p.key_chromaranga = 0;
             p.key_chromabr = 50;
             p.key_chromasat = 50;
         }},
        {"colour correction saturates",
         [](auto& p) { p.ParseColorCorrection(u"br:99999999999|c:-99999999999|hue: +7x|sat:abc"); },
         [](auto& p) {
             p.cc_brightness = std::numeric_limits<INT>::max();
             p.cc_contrast = std::numeric_limits<INT>::min();
             p.cc_hue = 7;
             p.cc_saturation = p.cc_dynamicrange = 0;
         }},
        {"colour correction, keys of another case",
         [](auto& p) { p.ParseColorCorrection(u"BR:5|Hue:6|dr:2"); },
         [](auto& p) {
             p.cc_brightness = p.cc_contrast = p.cc_hue = p.cc_saturation = 0;
             p.cc_dynamicrange = 2;
         }},
        {"panorama separator", [](auto& p) { p.ParsePanConfig(u"R:2|la:3"); },
         [](auto& p) {
             p.R = 2;
             p.la = p.fi = 0;
         }},
        {"panorama keys", [](auto& p) { p.ParsePanConfig(u"fi:0.5&r:9&la:-1&R:3"); },
         [](auto& p) {
             p.R = 3;
             p.la = -1;
             p.fi = 0.5f;
         }},
        {"rotation", [](auto& p) { p.ParseRotate(u"canvas:90|z:45|x"); },
         [](auto& p) {
             p.rotate_x = p.rotate_y = 0;
             p.rotate_z = 45;
             p.rotate_canvas = 90;
         }},
        {"colour key", [](auto& p) { p.ParseColorKeyConfig(u"rgb:16711680|ranga:4"); },
         [](auto& p) {
             p.key_colorrgb = 0xFF0000;
             p.key_colorrang = 25;
             p.key_colorranga = 4;
         }},
        {"chroma rgb", [](auto& p) { p.ParseChromaRgbConfig(u"balance:-3|primary:0"); },
         [](auto& p) {
             p.key_chromargbkeyprimary = 0;
             p.key_chromargbkeythresh = 50;
             p.key_chromargbkeybalance = -3;
         }},
        {"offset", [](auto& p) { p.ParseOffset(u"y:0.75"); },
         [](auto& p) {
             p.offset_x = 0;
             p.offset_y = 0.75f;
         }},
    });
}

// ---- Format then parse ----

float RandomFiniteFloat(std::mt19937& random) {
    for (;;) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) {
            return value;
        }
    }
}

TEST(ItemPackedTextsTest, FormattingThenParsingGivesBackEveryValueExactly) {
    std::mt19937 random(20240305);
    for (int round = 0; round < 2000; ++round) {
        const RectF rect{RandomFiniteFloat(random), RandomFiniteFloat(random),
                         RandomFiniteFloat(random), RandomFiniteFloat(random)};
        CString text;
        FormatRectF(rect, text);
        RectF back;
        ParseRectF(back, text);
        ASSERT_EQ(Corners(back), Corners(rect)) << Narrow(text);

        const PointF point{RandomFiniteFloat(random), RandomFiniteFloat(random)};
        FormatPointF(point, text);
        PointF pointBack;
        ParsePointF(pointBack, text);
        ASSERT_EQ(pointBack.x, point.x) << Narrow(text);
        ASSERT_EQ(pointBack.y, point.y) << Narrow(text);

        CVideoItemPlace place;
        place.R = RandomFiniteFloat(random);
        place.la = RandomFiniteFloat(random);
        place.fi = RandomFiniteFloat(random);
        place.offset_x = RandomFiniteFloat(random);
        place.offset_y = RandomFiniteFloat(random);
        place.cc_brightness = static_cast<INT>(random());
        place.cc_dynamicrange = static_cast<INT>(random());
        place.key_chromasat = static_cast<INT>(random());
        place.key_colorrgb = static_cast<INT>(random());
        place.key_chromargbkeybalance = static_cast<INT>(random());
        place.rotate_canvas = static_cast<INT>(random());
        CVideoItemPlace parsed = Scrambled();
        const std::vector<std::function<void()>> roundTrips{
            [&] {
                place.FormatPanConfig(text);
                parsed.ParsePanConfig(text);
            },
            [&] {
                place.FormatOffset(text);
                parsed.ParseOffset(text);
            },
            [&] {
                place.FormatColorCorrection(text);
                parsed.ParseColorCorrection(text);
            },
            [&] {
                place.FormatChromaKeyConfig(text);
                parsed.ParseChromaKeyConfig(text);
            },
            [&] {
                place.FormatColorKeyConfig(text);
                parsed.ParseColorKeyConfig(text);
            },
            [&] {
                place.FormatChromaRgbConfig(text);
                parsed.ParseChromaRgbConfig(text);
            },
            [&] {
                place.FormatRotate(text);
                parsed.ParseRotate(text);
            },
        };
        for (const auto& roundTrip : roundTrips) {
            roundTrip();
        }
        ASSERT_EQ(GroupValues(parsed), GroupValues(place));
    }
}

TEST(ItemPackedTextsTest, InfiniteValuesSurviveFormatAndParse) {
    const float inf = std::numeric_limits<float>::infinity();
    CString text;
    FormatRectF({inf, -inf, 0, -0.0f}, text);
    RectF back{1, 1, 1, 1};
    ParseRectF(back, text);
    EXPECT_EQ(Corners(back), (Rect{inf, -inf, 0, 0}));
    EXPECT_TRUE(std::signbit(back.bottom)) << Narrow(text);
}

// ---- The generic pieces ----

TEST(ItemPackedTextsTest, PairsAreVisitedInTextOrderWithKeysCutAtTheFirstColon) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    ForEachPackedPair(u"a:1|b|:c|d:e:f||", u'|',
                      [&](std::u16string_view key, std::u16string_view value) {
                          pairs.emplace_back(key, value);
                      });
    const std::vector<std::pair<std::u16string, std::u16string>> expected{
        {u"a", u"1"}, {u"b", u""}, {u"", u"c"}, {u"d", u"e:f"}, {u"", u""}, {u"", u""}};
    EXPECT_EQ(pairs, expected);
}

TEST(ItemPackedTextsTest, ValueReadersTakeTheLeadingNumber) {
    struct Case {
        const char16_t* value;
        INT integer;
        float real;
    };
    const std::vector<Case> cases{
        {u"", 0, 0},
        {u"12ab", 12, 12},
        {u"  -3.75", -3, -3.75f},
        {u"0x1F", 0, 0},
        {u"2147483648", std::numeric_limits<INT>::max(), 2147483648.0f},
        {u"1e3", 1, 1000},
        {u"5\u00e9", 5, 5},  // a character beyond ASCII ends the number
        {u"\u00e95", 0, 0},
        // Longer than any value a save writes.
        {u"1.00000000000000000000000000000000000000002", 1, 1.0f},
        {u"-0.000000000000000000000000000000000000125e38", 0, -12.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadPackedInt32(c.value), c.integer) << Narrow(c.value);
        EXPECT_EQ(ReadPackedFloat(c.value), c.real) << Narrow(c.value);
    }
}

}  // namespace
}  // namespace item_packed_texts_test
