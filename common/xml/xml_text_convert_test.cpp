#include "common/xml/xml_text_convert.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Long enough that the block-wise ASCII runs meet non-ASCII text at every offset in a block.
std::u16string Repeated(std::u16string_view piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
        text += u"abcdefghijklmnopq"[i % 17];
    }
    return text;
}

TEST(XmlTextConvertTest, GivesThePlatformConvertersResultsForEveryKindOfText) {
    const std::u16string texts[] = {
        u"",
        u"<configuration width=\"1280\"/>",
        Repeated(u"\u00e9", 40),
        Repeated(u"\U0001F600", 40),
        Repeated(u"\u20ac\u00e9x", 40),
        std::u16string(u"lone \xD800 high and \xDC00 low"),
        Repeated(std::u16string(u"\xDBFF"), 20),
        std::u16string(1, u'\0') + u"nul",
    };
    for (const std::u16string& text : texts) {
        const std::string expected = Utf16ToUtf8(text);
        EXPECT_EQ(ToUtf8(text), expected);
        ASSERT_EQ(Utf8Length(text), expected.size());
        std::string written(expected.size(), '?');
        WriteUtf8(text, written.data());
        EXPECT_EQ(written, expected);
        EXPECT_EQ(ToUtf16(expected), Utf8ToUtf16(expected));
    }
}

TEST(XmlTextConvertTest, InvalidUtf8DecodesAsThePlatformDecodesIt) {
    const std::string texts[] = {
        "a\x80z",
        std::string(40, 'a') + "\xC3",
        "\xE2\x82" + std::string(20, 'b') + "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80\xF0\x9F\x98" + std::string(17, 'c'),
        "\xED\xA0\x80 surrogate, \xC0\xAF overlong, \xF5 too high",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(ToUtf16(text), Utf8ToUtf16(text));
    }
}

TEST(XmlTextConvertTest, AppendingKeepsWhatIsThere) {
    std::string utf8 = "x";
    AppendUtf8(u"\u00e9y", utf8);
    EXPECT_EQ(utf8, "x\xC3\xA9y");
    std::u16string utf16 = u"x";
    AppendUtf16("\xC3\xA9y", utf16);
    EXPECT_EQ(utf16, u"x\u00e9y");
}

TEST(XmlTextConvertTest, PiecesCutAnywhereConvertAsTheWholeText) {
    const std::string texts[] = {
        "<a v=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\">x</a>",
        "\xE2\x82\xAC\xE2\x82 stray \x80\x80\x80\x80\x80 \xF0\x9F\x98",
    };
    for (const std::string& text : texts) {
        const std::u16string whole = Utf8ToUtf16(text);
        // Every pair of cuts, so pieces of zero, one and several bytes all occur.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                std::u16string out;
                Utf16Appender appender(out);
                appender.Append(std::string_view(text).substr(0, first));
                appender.Append(std::string_view(text).substr(first, second - first));
                appender.Append(std::string_view(text).substr(second));
                appender.Finish();
                ASSERT_EQ(out, whole) << "cut at " << first << " and " << second;
            }
        }
    }
}

}  // namespace
}  // namespace haldor::xml
