#include "htmlui/html_dialog_opener_scripts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "htmlui/script_call_test_support.h"

namespace {

using script_testing::ParseCall;
using script_testing::ParsedCall;

// Texts an opened page controls, each of which broke out of the old double-quoted literal or
// ended its script line.
const std::u16string kHostileOpenerTexts[] = {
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
    for (const std::u16string& text : kHostileOpenerTexts) {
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
            ASSERT_TRUE(call.has_value()) << "text " << (&text - kHostileOpenerTexts);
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
