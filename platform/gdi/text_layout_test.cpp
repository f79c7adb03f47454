#include "platform/gdi/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi_text.h"

namespace gdi_impl {
namespace {

// Every character 10 pixels wide, except "i" (4) and the tab (7) to show they are measured.
int Advance(char32_t ch) {
    if (ch == U'i') {
        return 4;
    }
    return ch == U'\t' ? 7 : 10;
}

std::vector<LaidOutLine> Lay(std::u16string_view text, UINT format, int wrapWidth = 0,
                             bool ellipsis = false) {
    TextLayoutOptions options;
    options.format = format;
    options.wrapWidth = wrapWidth;
    options.tabWidth = 40;
    options.ellipsis = ellipsis;
    return LayOutText(text, options, Advance);
}

std::u32string Text(const LaidOutLine& line) {
    std::u32string text;
    for (const LaidOutChar& c : line.chars) {
        text += c.ch;
    }
    return text;
}

std::vector<std::u32string> Texts(const std::vector<LaidOutLine>& lines) {
    std::vector<std::u32string> texts;
    for (const LaidOutLine& line : lines) {
        texts.push_back(Text(line));
    }
    return texts;
}

std::u32string Underlined(const LaidOutLine& line) {
    std::u32string text;
    for (const LaidOutChar& c : line.chars) {
        if (c.underlined) {
            text += c.ch;
        }
    }
    return text;
}

TEST(TextLayoutTest, PrefixesUnderlineTheNextCharacterUnlessSwitchedOff) {
    struct Case {
        std::u16string_view text;
        UINT format;
        std::u32string shown;
        std::u32string underlined;
    };
    const Case cases[] = {
        {u"&File", DT_SINGLELINE, U"File", U"F"},
        {u"Save &As", DT_SINGLELINE, U"Save As", U"A"},
        {u"a&&b", DT_SINGLELINE, U"a&b", U""},
        {u"a&&&b", DT_SINGLELINE, U"a&b", U"b"},
        {u"end&", DT_SINGLELINE, U"end", U""},
        {u"&File", DT_SINGLELINE | DT_NOPREFIX, U"&File", U""},
        {u"a&&b", DT_SINGLELINE | DT_NOPREFIX, U"a&&b", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const auto lines = Lay(c.text, c.format);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Text(lines[0]), c.shown);
        EXPECT_EQ(Underlined(lines[0]), c.underlined);
        int width = 0;
        for (char32_t ch : c.shown) {
            width += Advance(ch);
        }
        EXPECT_EQ(lines[0].width, width);
    }
}

TEST(TextLayoutTest, LineBreaksEndLinesUnlessSingleLine) {
    EXPECT_EQ(Texts(Lay(u"ab\r\ncd\nef\rgh", 0)),
              (std::vector<std::u32string>{U"ab", U"cd", U"ef", U"gh"}));
    EXPECT_EQ(Texts(Lay(u"a\n\nb", 0)), (std::vector<std::u32string>{U"a", U"", U"b"}));
    EXPECT_EQ(Texts(Lay(u"ab\n", 0)), (std::vector<std::u32string>{U"ab"}));
    EXPECT_EQ(Texts(Lay(u"", 0)), (std::vector<std::u32string>{U""}));
    EXPECT_EQ(Texts(Lay(u"a\r\nb", DT_SINGLELINE)), (std::vector<std::u32string>{U"a\r\nb"}));
}

TEST(TextLayoutTest, WordBreakFillsLinesUpToTheWidth) {
    struct Case {
        int width;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {80, {U"aa bb cc"}},      // exactly as wide as the text
        {50, {U"aa bb", U"cc"}},  // "aa bb" is exactly 50
        {49, {U"aa", U"bb", U"cc"}},
        {0, {U"aa", U"bb", U"cc"}},  // a zero width gives each word a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto lines = Lay(u"aa bb cc", DT_WORDBREAK, c.width);
        EXPECT_EQ(Texts(lines), c.lines);
        for (const LaidOutLine& line : lines) {
            EXPECT_EQ(line.width, static_cast<int>(Text(line).size()) * 10);
        }
    }
}

TEST(TextLayoutTest, WordBreakKeepsLongWordsWholeAndLeadingSpaces) {
    const auto lines = Lay(u"  abcdefgh ij", DT_WORDBREAK, 30);
    EXPECT_EQ(Texts(lines), (std::vector<std::u32string>{U"  abcdefgh", U"ij"}));
    EXPECT_EQ(lines[0].width, 100);
    // Single line wins over word break.
    EXPECT_EQ(Lay(u"aa bb cc", DT_WORDBREAK | DT_SINGLELINE, 20).size(), 1u);
    // Each paragraph wraps on its own.
    EXPECT_EQ(Texts(Lay(u"aa bb\ncc", DT_WORDBREAK, 30)),
              (std::vector<std::u32string>{U"aa", U"bb", U"cc"}));
}

TEST(TextLayoutTest, TabsExpandToStopsOnlyWhenAsked) {
    const auto expanded = Lay(u"a\tb\tc", DT_EXPANDTABS);
    ASSERT_EQ(expanded[0].chars.size(), 5u);
    EXPECT_EQ(expanded[0].chars[2].x, 40);
    EXPECT_EQ(expanded[0].chars[4].x, 80);
    EXPECT_EQ(expanded[0].width, 90);

    const auto plain = Lay(u"a\tb", 0);
    EXPECT_EQ(plain[0].chars[2].x, 17);
}

TEST(TextLayoutTest, EndEllipsisCutsLinesThatDoNotFit) {
    struct Case {
        std::u16string_view text;
        int width;
        std::u32string shown;
    };
    const Case cases[] = {
        {u"abcdefgh", 50, U"ab..."},
        {u"abcdefgh", 80, U"abcdefgh"},
        {u"abcdefgh", 79, U"abcd..."},
        {u"abcdefgh", 10, U"..."},  // not even the dots fit: they are clipped when drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto lines = Lay(c.text, DT_SINGLELINE, c.width, true);
        EXPECT_EQ(Text(lines[0]), c.shown);
        EXPECT_EQ(lines[0].width, static_cast<int>(c.shown.size()) * 10);
    }
    // Measuring leaves the text whole.
    EXPECT_EQ(Text(Lay(u"abcdefgh", DT_SINGLELINE | DT_END_ELLIPSIS, 50, false)[0]), U"abcdefgh");
}

TEST(TextLayoutTest, CharactersRememberTheirPlaceInTheText) {
    const std::u16string text = u"&x\U0001F600i\xD800z";
    const auto lines = Lay(text, DT_SINGLELINE);
    ASSERT_EQ(lines[0].chars.size(), 5u);
    EXPECT_EQ(lines[0].chars[0].source, 1);
    EXPECT_EQ(lines[0].chars[1].ch, U'\U0001F600');  // one character of two units
    EXPECT_EQ(lines[0].chars[1].source, 2);
    EXPECT_EQ(lines[0].chars[2].source, 4);
    EXPECT_EQ(lines[0].chars[2].x, 20);
    EXPECT_EQ(lines[0].chars[3].ch, U'\uFFFD');  // a lone surrogate
    EXPECT_EQ(lines[0].chars[3].source, 5);
    EXPECT_EQ(lines[0].chars[3].x, 24);
    EXPECT_EQ(lines[0].chars[4].source, 6);
    EXPECT_EQ(lines[0].width, 44);
}

}  // namespace
}  // namespace gdi_impl
