#include "htmlui/page_call_answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "htmlui/script_call_text.h"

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

struct Evaluation {
    CString script;
    const char* decode;  // what the page does with the value it receives
};

// Runs each script in one page stand-in with Node.js, where OnAsyncCallback records its
// arguments, and gives for each "<id>|<code units of the value>", after its `decode` ran on the
// value. One run for all, so the table costs one program start.
std::vector<std::string> Evaluate(const std::vector<Evaluation>& evaluations) {
    const haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "answers.js";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "let seen = null;\n"
               "function OnAsyncCallback(id, value) { seen = [id, value]; }\n"
               "function OnAsyncCallError(id, value) { seen = [id, value]; }\n"
               "function report(value) { process.stdout.write(seen[0] + '|' + Array.from(value, "
               "c => c.split('').map(u => u.charCodeAt(0).toString(16)).join(' ')).join(' ') + "
               "'\\n'); }\n";
        for (const Evaluation& evaluation : evaluations) {
            out << Utf16ToUtf8(evaluation.script.str()) << "\nreport(" << evaluation.decode
                << "(seen[1]));\n";
        }
    }
    const haldor::testing::ProgramResult run =
        haldor::testing::RunProgram({"node", file.string()}, {.mergeStandardError = true});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(run.output.substr(start, end - start));
    }
    return lines;
}

// Checks every script with the browser stand-in's syntax check at once: each is a whole
// statement, so the lines parse together exactly when each parses alone.
void ExpectValidScripts(const std::vector<Evaluation>& evaluations) {
    std::u16string all;
    for (const Evaluation& evaluation : evaluations) {
        all += evaluation.script.str() + u"\n";
    }
    browser_testing::ExpectValidJavaScript(all);
}

// Whether the script could close a script element it is placed in.
bool ClosesScriptElement(const CString& script) {
    std::string text = Utf16ToUtf8(script.str());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("</script") != std::string::npos;
}

// Whether the script holds a line terminator as it is: engines before 2019 read U+2028 and U+2029
// as line ends inside a literal too, and a page's own parsers may still.
bool HasRawLineTerminator(const CString& script) {
    return script.str().find_first_of(u"\r\n\u2028\u2029") != std::u16string::npos;
}

struct AnswerForm {
    const char* name;
    std::function<CString(INT, const WCHAR*)> make;
    const char* decode;
};

// How a host call's answer reaches the page that made it: the function named, with the call's
// id and the answer's text.
CString HostCallAnswer(const WCHAR* function, INT callId, const WCHAR* text) {
    CString script;
    const WCHAR* const texts[] = {text};
    EXPECT_EQ(BuildScriptCall(script, function, callId, texts, 1), S_OK);
    return script;
}

const AnswerForm kTextForms[] = {
    {"single-quoted literal", LiteralAnswer, "String"},
    {"double-quoted literal", PlainTextAnswer, "String"},
    {"URL-escaped", UrlTextAnswer, "decodeURIComponent"},
    {"host call result",
     [](INT id, const WCHAR* text) { return HostCallAnswer(u"OnAsyncCallback", id, text); },
     "String"},
    {"host call error",
     [](INT id, const WCHAR* text) { return HostCallAnswer(u"OnAsyncCallError", id, text); },
     "String"},
};

// Texts that end a literal, a script line or a script element when copied as they are.
const std::u16string kHostileAnswerTexts[] = {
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
    // Paths a picker answers: separators, quotes and line breaks are all allowed in file names.
    u"C:\\clips\\a \"b\"\r\n\u2028</script>.mp4|/home/u/it's.mp4",
};

TEST(PageCallAnswerTest, EveryFormCarriesHostileTextIntactAndAsValidScript) {
    std::vector<Evaluation> evaluations;
    std::vector<std::string> expected;
    for (const AnswerForm& form : kTextForms) {
        for (const std::u16string& text : kHostileAnswerTexts) {
            const CString script = form.make(42, text.c_str());
            EXPECT_FALSE(ClosesScriptElement(script)) << Utf16ToUtf8(script.str());
            EXPECT_FALSE(HasRawLineTerminator(script)) << form.name << ": " << CodeUnits(text);
            evaluations.push_back({script, form.decode});
            expected.push_back(std::string(form.name) + ": 42|" + CodeUnits(text));
        }
    }
    if (!browser_testing::NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed; answers not evaluated";
    }
    ExpectValidScripts(evaluations);
    const std::vector<std::string> seen = Evaluate(evaluations);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t index = 0; index < seen.size(); ++index) {
        const std::string& want = expected[index];
        EXPECT_EQ(seen[index], want.substr(want.find(": ") + 2)) << want;
    }
}

TEST(PageCallAnswerTest, QuotedTextIsAnExpressionOfTheSameValueInEitherQuote) {
    if (!browser_testing::NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed; literals not evaluated";
    }
    std::vector<Evaluation> evaluations;
    std::vector<std::string> expected;
    for (const WCHAR quote : {u'\'', u'"'}) {
        for (const std::u16string& text : kHostileAnswerTexts) {
            const CString literal = QuotedScriptText(text.c_str(), quote);
            EXPECT_EQ(literal[0], quote);
            evaluations.push_back({u"OnAsyncCallback(7, " + literal + u");", "String"});
            expected.push_back("7|" + CodeUnits(text));
        }
    }
    EXPECT_EQ(Evaluate(evaluations), expected);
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
