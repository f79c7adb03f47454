#include "htmlui/html_dialog_opener_scripts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ParsedCall {
    std::u16string function;
    std::u16string text;  // the literal's value as a script engine reads it
    std::u16string rest;  // what follows the literal
};

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// Reads `function('literal'rest` the way a script engine reads a single-quoted literal; none
// when the literal does not close or holds a character that would end the script line.
std::optional<ParsedCall> ParseCall(const CString& script) {
    const std::u16string text(script.GetString());
    const std::size_t open = text.find(u"('");
    if (open == std::u16string::npos) {
        return std::nullopt;
    }
    ParsedCall call{text.substr(0, open), {}, {}};
    for (std::size_t i = open + 2; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\'') {
            call.rest = text.substr(i + 1);
            return call;
        }
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            return std::nullopt;
        }
        if (c != u'\\') {
            call.text += c;
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case u'n':
                call.text += u'\n';
                break;
            case u'r':
                call.text += u'\r';
                break;
            case u'u': {
                if (i + 4 >= text.size()) {
                    return std::nullopt;
                }
                int value = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = HexDigit(text[i + k]);
                    if (digit < 0) {
                        return std::nullopt;
                    }
                    value = value * 16 + digit;
                }
                call.text += static_cast<char16_t>(value);
                i += 4;
                break;
            }
            default:
                call.text += text[i];
                break;
        }
    }
    return std::nullopt;
}

// Texts an opened page controls, each of which broke out of the old double-quoted literal or
// ended its script line.
const std::u16string kHostileTexts[] = {
    u"https://pages.test/plain.html",
    u"x\");alert(1);//",
    u"it's\\here\\\"",
    u"line\r\nbreak",
    u"sep\x2028"
    u"arator\x2029",
    u"</script><script>alert(1)</script>",
    u"',alert(1),'",
    u"",
};

TEST(HtmlDialogOpenerScriptsTest, EveryTextReachesTheOpenerAsOneLiteralWithItsValue) {
    for (const std::u16string& text : kHostileTexts) {
        const struct {
            CString script;
            const char16_t* function;
            const char16_t* rest;
        } cases[] = {
            {OpenerLoadStartScript(text.c_str()), u"OnDialogLoadStart", u");"},
            {OpenerLoadEndScript(text.c_str(), -3), u"OnDialogLoadEnd", u", -3);"},
            {OpenerTitleChangeScript(text.c_str()), u"OnDialogTitleChange", u");"},
            {OpenerBeforeNavigationScript(text.c_str()), u"OnDialogBeforeNavigation", u");"},
        };
        for (const auto& c : cases) {
            const std::optional<ParsedCall> call = ParseCall(c.script);
            ASSERT_TRUE(call.has_value()) << "text " << (&text - kHostileTexts);
            EXPECT_EQ(call->function, c.function);
            EXPECT_EQ(call->text, text);
            EXPECT_EQ(call->rest, c.rest);
        }
    }
}

TEST(HtmlDialogOpenerScriptsTest, NoTextIsAnEmptyLiteral) {
    EXPECT_EQ(std::u16string(OpenerTitleChangeScript(nullptr).GetString()),
              u"OnDialogTitleChange('');");
    EXPECT_EQ(std::u16string(OpenerLoadEndScript(u"a'b", 200).GetString()),
              u"OnDialogLoadEnd('a\\'b', 200);");
}

}  // namespace
