#include "htmlui/page_call_answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engines/browser/browser_component_test_support.h"

namespace {

// The character codes of `text` as lower-case hexadecimal numbers separated by blanks: how the
// evaluation below reports the value a page received.
std::string CodeUnits(std::u16string_view text) {
    std::string out;
    char digits[8];
    for (const char16_t unit : text) {
        std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(unit));
        out += out.empty() ? "" : " ";
        out += digits;
    }
    return out;
}

// Runs `script` in a page stand-in with Node.js, where OnAsyncCallback records its arguments,
// and gives "<id>|<code units of the value>", after `decode` ran on the value ("" for none).
std::string Evaluate(const CString& script, const char* decode) {
    const haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "answer.js";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "let seen = null;\n"
               "function OnAsyncCallback(id, value) { seen = [id, value]; }\n"
            << Utf16ToUtf8(script.str()) << "\n"
            << "const value = " << decode << "(seen[1]);\n"
            << "process.stdout.write(seen[0] + '|' + Array.from(value, c => "
               "c.split('').map(u => u.charCodeAt(0).toString(16)).join(' ')).join(' '));\n";
    }
    const haldor::testing::ProgramResult run =
        haldor::testing::RunProgram({"node", file.string()}, {.mergeStandardError = true});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

// Whether the script could close a script element it is placed in.
bool ClosesScriptElement(const CString& script) {
    std::string text = Utf16ToUtf8(script.str());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("</script") != std::string::npos;
}

struct AnswerForm {
    const char* name;
    std::function<CString(INT, const WCHAR*)> make;
    const char* decode;  // what the page does with the value it receives
};

const AnswerForm kTextForms[] = {
    {"single-quoted literal", LiteralAnswer, "String"},
    {"double-quoted literal", PlainTextAnswer, "String"},
    {"URL-escaped", UrlTextAnswer, "decodeURIComponent"},
};

// Texts that end a literal, a script line or a script element when copied as they are.
const std::u16string kHostileTexts[] = {
    u"plain",
    u"it's \"quoted\"",
    u"back\\slash\\",
    u"line\r\nbreak\n",
    u"separators \u2028 and \u2029",
    u"</script><script>alert(1)</script>",
    u"tab\t and \x01 control",
    u"caf\u00e9 \U0001F600",
    u"'); alert(1); ('",
    u"\"); alert(1); (\"",
};

TEST(PageCallAnswerTest, EveryFormCarriesHostileTextIntactAndAsValidScript) {
    if (!browser_testing::NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed; answers not evaluated";
    }
    for (const AnswerForm& form : kTextForms) {
        for (const std::u16string& text : kHostileTexts) {
            SCOPED_TRACE(std::string(form.name) + ": " + Utf16ToUtf8(text));
            const CString script = form.make(42, text.c_str());
            browser_testing::ExpectValidJavaScript(script.str());
            EXPECT_FALSE(ClosesScriptElement(script)) << Utf16ToUtf8(script.str());
            EXPECT_EQ(Evaluate(script, form.decode), "42|" + CodeUnits(text));
        }
    }
}

TEST(PageCallAnswerTest, QuotedTextIsAnExpressionOfTheSameValueInEitherQuote) {
    if (!browser_testing::NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed; literals not evaluated";
    }
    for (const WCHAR quote : {u'\'', u'"'}) {
        for (const std::u16string& text : kHostileTexts) {
            SCOPED_TRACE(Utf16ToUtf8(text));
            const CString literal = QuotedScriptText(text.c_str(), quote);
            EXPECT_EQ(literal[0], quote);
            const CString script = u"OnAsyncCallback(7, " + literal + u");";
            EXPECT_EQ(Evaluate(script, "String"), "7|" + CodeUnits(text));
        }
    }
}

TEST(PageCallAnswerTest, NumbersAndNullAreWrittenAsTheyAre) {
    EXPECT_EQ(NumberAnswer(3, -2147024809), CString(u"OnAsyncCallback(3, -2147024809);"));
    EXPECT_EQ(NumberAnswer(4, 0), CString(u"OnAsyncCallback(4, 0);"));
    EXPECT_EQ(NullAnswer(5), CString(u"OnAsyncCallback(5, null);"));
    EXPECT_EQ(QuotedScriptText(nullptr, u'\''), CString(u"''"));
}

// The URL form as a page's URL decoding expects it: the blank, the percent sign and the double
// quote escaped, the marks a URL keeps copied, other characters as their UTF-8 bytes; the
// apostrophe it keeps is then escaped for the literal as any apostrophe is.
TEST(PageCallAnswerTest, UrlEscapingKeepsOnlyTheMarksAUrlKeeps) {
    EXPECT_EQ(UrlTextAnswer(1, u"a b%c\"d/:~!'()*-._\u00e9"),
              CString(u"OnAsyncCallback(1, \"a%20b%25c%22d/:~!\\'()*-._%c3%a9\");"));
    EXPECT_EQ(UrlTextAnswer(2, u""), CString(u"OnAsyncCallback(2, \"\");"));
}

// A page's long value costs time and memory in proportion to its length only.
TEST(PageCallAnswerTest, ALongHostileValueIsEscapedInOnePass) {
    std::u16string text;
    for (int index = 0; index < 200000; ++index) {
        text += u"</\"'\\\n";
    }
    const CString script = PlainTextAnswer(9, text.c_str());
    EXPECT_FALSE(ClosesScriptElement(script));
    EXPECT_LT(script.GetLength(), static_cast<int>(text.size()) * 3);
}

}  // namespace
