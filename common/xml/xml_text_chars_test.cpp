#include "common/xml/xml_text_chars.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

TEST(XmlTextCharsTest, LeavesOutExactlyTheUnitsXmlCannotHold) {
    const struct {
        const char* what;
        std::u16string text;
        std::u16string written;
    } cases[] = {
        {"NUL", std::u16string(u"a\0b", 3), u"ab"},
        {"controls", u"\u0001a\u0008\u000B\u000C\u000E\u001Fb", u"ab"},
        {"tab, line feed and carriage return stay", u"a\tb\nc\rd", u"a\tb\nc\rd"},
        {"the two non-characters", u"a\uFFFEb\uFFFF", u"ab"},
        {"the characters around them stay", u"\u0020\uD7FF\uE000\uFFFD",
         u"\u0020\uD7FF\uE000\uFFFD"},
        {"a surrogate pair", u"a\U0001F600b", u"a\U0001F600b"},
        {"a high surrogate at the end", u"ab\xD83D", u"ab"},
        {"a low surrogate at the start",
         u"\xDE00"
         u"ab",
         u"ab"},
        {"two high surrogates before a low one", u"a\xD83D\xD83D\xDE00", u"a\U0001F600"},
        {"two low surrogates after a high one", u"a\xD83D\xDE00\xDE00", u"a\U0001F600"},
        {"a low surrogate before a high one", u"\xDE00\xD83D", u""},
        {"nothing but units XML cannot hold", std::u16string(u"\0\u0001\uFFFF", 3), u""},
    };
    for (const auto& c : cases) {
        std::u16string storage;
        std::size_t leftOut = 99;
        const std::u16string_view written = XmlWritableText(c.text, storage, leftOut);
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(leftOut, c.text.size() - c.written.size()) << c.what;
    }
}

TEST(XmlTextCharsTest, ATextXmlCanHoldIsGivenBackWithoutACopy) {
    const std::u16string text = u"Scene \u00e9 \U0001F600\tend";
    std::u16string storage = u"untouched";
    std::size_t leftOut = 99;
    const std::u16string_view written = XmlWritableText(text, storage, leftOut);
    EXPECT_EQ(written.data(), text.data());
    EXPECT_EQ(written.size(), text.size());
    EXPECT_EQ(leftOut, 0u);
    EXPECT_EQ(storage, u"untouched");
}

}  // namespace
}  // namespace haldor::xml
