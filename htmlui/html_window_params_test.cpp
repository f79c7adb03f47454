#include "htmlui/html_window_params.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Found by argument lookup: the params are a global type.
void PrintTo(const CHtmlWindowParams& p, std::ostream* os) {
    *os << "{set " << p.set << ", " << p.width << "x" << p.height << ", min " << p.minWidth << "x"
        << p.minHeight << ", track " << p.track << ", flags " << p.flags << ", timeout "
        << p.timeout << ", bkgnd " << p.background << ", defaults " << p.setAsDefaults
        << ", nopopups " << p.noPopups << ", showcmd " << p.showCommand << "}";
}

namespace {

struct ParseCase {
    const char16_t* text;
    CHtmlWindowParams expected;
};

TEST(HtmlWindowParamsTest, OptionTextFillsTheFieldsItNames) {
    const ParseCase cases[] = {
        {u"cx:800&cy:600&flags:65536", {.width = 800, .height = 600, .flags = 65536}},
        {u"cx:1&cy:2&min_cx:3&min_cy:4&track:1&flags:5&timeout:6&bkgnd:7&setasdefaults:1&"
         u"nopopups:1&showcmd:3",
         {.width = 1,
          .height = 2,
          .minWidth = 3,
          .minHeight = 4,
          .track = 1,
          .flags = 5,
          .timeout = 6,
          .background = 7,
          .setAsDefaults = 1,
          .noPopups = 1,
          .showCommand = 3}},
        // The later piece wins, an empty value or none reads 0.
        {u"cx:5&cx:9", {.width = 9}},
        {u"cx:5&cx:", {.width = 0}},
        {u"cy:5&cy", {.height = 0}},
        // Keys are whole and case-sensitive; unknown ones and empty pieces are ignored.
        {u"CX:5&Cy:6&cx :7&:8&unknown:9", {}},
        {u"&&cx:3&&", {.width = 3}},
        // Values: blanks and a sign, digits up to the first other character.
        {u"cx: -5&cy:+12px&min_cx:abc&min_cy:12:34&flags:0x10&showcmd:\t 2",
         {.width = -5, .height = 12, .minWidth = 0, .minHeight = 12, .flags = 0, .showCommand = 2}},
        {u"cx:\uFF11\uFF12", {.width = 0}},
        // Out of range saturates; the unsigned fields wrap a minus sign.
        {u"cx:99999999999&cy:-99999999999", {.width = INT_MAX, .height = INT_MIN}},
        {u"timeout: -5&bkgnd:99999999999", {.timeout = 4294967291u, .background = 0xFFFFFFFFu}},
        {u"bkgnd:16711680", {.background = 0x00FF0000u}},
        // The 0/1 options take any non-zero number as 1.
        {u"track:2&setasdefaults:-1&nopopups:7", {.track = 1, .setAsDefaults = 1, .noPopups = 1}},
        {u"track:0x1&nopopups:", {.track = 0, .noPopups = 0}},
        {u"", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        CHtmlWindowParams params;
        ParseHtmlWindowParams(params, c.text);
        EXPECT_EQ(params, c.expected);
    }
}

// Options are read over what the params hold: what the text does not name stays.
TEST(HtmlWindowParamsTest, KeysTheTextDoesNotNameKeepTheirValues) {
    CHtmlWindowParams params{.set = 1,
                             .width = 10,
                             .height = 20,
                             .title = u"Mixer",
                             .track = 1,
                             .noPopups = 1,
                             .showCommand = 3};
    CHtmlWindowParams expected = params;
    expected.height = 2;
    expected.noPopups = 0;
    ParseHtmlWindowParams(params, u"cy:2&nopopups:0&title:x&set:0");
    EXPECT_EQ(params, expected);

    ParseHtmlWindowParams(params, nullptr);
    EXPECT_EQ(params, expected);
}

// Page text of any size is read in one pass: many pieces, a huge value, a huge key.
TEST(HtmlWindowParamsTest, LargeOptionTextIsReadInOnePass) {
    constexpr std::size_t kCount = 1'000'000;
    std::u16string manyPieces;
    for (std::size_t i = 0; i < kCount / 5; ++i) {
        manyPieces += u"cx:1&";
    }
    manyPieces += std::u16string(kCount, u'&') + u"cx:42";

    std::u16string hugeValue = u"cy:" + std::u16string(kCount, u'9') + u"&min_cx:3";
    std::u16string hugeKey = std::u16string(kCount, u'c') + u"x:5&min_cy:4";
    std::u16string colons = u"flags:1" + std::u16string(kCount, u':');

    CHtmlWindowParams params;
    for (const std::u16string* text : {&manyPieces, &hugeValue, &hugeKey, &colons}) {
        ParseHtmlWindowParams(params, text->c_str());
    }
    EXPECT_EQ(params,
              (CHtmlWindowParams{
                  .width = 42, .height = INT_MAX, .minWidth = 3, .minHeight = 4, .flags = 1}));
}

}  // namespace
