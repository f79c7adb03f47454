#include "htmlui/download_state_script.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines/browser/browser_component_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "htmlui/script_call_test_support.h"
#include "platform/text/convert.h"

namespace {

using browser_testing::DownloadState;
using Json = nlohmann::json;

class DownloadStateScriptTest : public browser_testing::BrowserComponentTest {};

DownloadState FullState() {
    DownloadState state;
    state.inProgress = false;
    state.complete = true;
    state.currentSpeed = -5;
    state.percentComplete = 100;
    state.totalBytes = 1LL << 40;
    state.receivedBytes = (1LL << 40) - 1;
    state.startTime = 18446744073709551615ULL;
    state.endTime = 2;
    state.fullPath = u"C:\\dl\\a.zip";
    state.url = u"https://a.test/a.zip";
    state.suggestedFileName = u"a.zip";
    state.contentDisposition = u"attachment";
    state.mimeType = u"application/zip";
    return state;
}

// The literal's value as the page receives it, read back as JSON.
Json PageSees(const CString& script) {
    const auto call = script_testing::ParseCall(script);
    EXPECT_TRUE(call.has_value()) << Utf16ToUtf8(script.str());
    if (!call) {
        return Json();
    }
    EXPECT_EQ(call->rest, u");");
    return Json::parse(Utf16ToUtf8(call->text));
}

// Every member in byte order of its name, compact, with the numbers as the item gives them.
TEST_F(DownloadStateScriptTest, TheStateIsCompactJsonInNameOrder) {
    const ComPtr<ICefDownloadItem> item = MakeDownloadItem(9, FullState());
    EXPECT_EQ(DownloadStateJson(item.Get()),
              R"({"Canceled":0,"Complete":1,"ContentDisposition":"attachment",)"
              R"("CurrentSpeed":-5,"EndTime":2,"FullPath":"C:\\dl\\a.zip","Id":9,"InProgress":0,)"
              R"("MimeType":"application/zip","PercentComplete":100,"ReceivedBytes":1099511627775,)"
              R"("StartTime":18446744073709551615,"SuggestedFileName":"a.zip",)"
              R"("TotalBytes":1099511627776,"URL":"https://a.test/a.zip","Valid":1})");
}

// A getter that fails leaves its member out, whichever it is; the rest are still told.
TEST_F(DownloadStateScriptTest, AMemberWhoseGetterFailsIsLeftOut) {
    struct Case {
        const char* operation;
        const char* member;
    };
    for (const Case& failing : {Case{"IsValid", "Valid"}, Case{"GetTotalBytes", "TotalBytes"},
                                Case{"GetEndTime", "EndTime"}, Case{"GetId", "Id"},
                                Case{"GetUrl", "URL"}, Case{"GetMimeType", "MimeType"}}) {
        SCOPED_TRACE(failing.operation);
        const ComPtr<ICefDownloadItem> item = MakeDownloadItem(3, FullState());
        browser_testing::Failures().Add(failing.operation, E_FAIL, 1, "download-3");
        const Json state = Json::parse(DownloadStateJson(item.Get()));
        EXPECT_FALSE(state.contains(failing.member));
        EXPECT_EQ(state.size(), 15u);
    }
    DownloadState untyped = FullState();
    untyped.mimeType.clear();  // the stand-in knows no type
    const ComPtr<ICefDownloadItem> item = MakeDownloadItem(4, untyped);
    EXPECT_FALSE(Json::parse(DownloadStateJson(item.Get())).contains("MimeType"));
}

TEST_F(DownloadStateScriptTest, WithoutADownloadTheStateIsEmpty) {
    CString script;
    ASSERT_EQ(BuildDownloadStateScript(script, u"OnDownloadUpdate", nullptr), S_OK);
    EXPECT_EQ(script, u"OnDownloadUpdate('');");
}

// The function's name is script code: anything but an identifier could run script of its own.
TEST_F(DownloadStateScriptTest, AFunctionNameThatIsNoIdentifierIsRefused) {
    const ComPtr<ICefDownloadItem> item = MakeDownloadItem(1, FullState());
    for (const WCHAR* name : {u"", u"alert(1);f", u"1f", u"On Download"}) {
        CString script(u"kept");
        EXPECT_EQ(BuildDownloadStateScript(script, name, item.Get()), E_INVALIDARG);
        EXPECT_EQ(script, u"kept");
    }
}

struct HostileText {
    const char* name;
    std::u16string text;
    std::string utf8;  // what the page reads
};

const HostileText kHostileDownloadTexts[] = {
    {"quotes", u"it's \"quoted\"", "it's \"quoted\""},
    {"backslashes", u"C:\\dir\\", "C:\\dir\\"},
    {"line breaks", u"a\r\nb\n", "a\r\nb\n"},
    {"controls", std::u16string(u"nul\0 tab\t \x01 \x1f", 13),
     std::string("nul\0 tab\t \x01 \x1f", 13)},
    {"separators", u"a\u2028b\u2029c", "a\u2028b\u2029c"},
    {"closing tag", u"</script><script>alert(1)</script>", "</script><script>alert(1)</script>"},
    {"breakout", u"'); alert(1); ('", "'); alert(1); ('"},
    {"non-ASCII", u"caf\u00e9 \U0001F600", "caf\u00e9 \U0001F600"},
    {"lone surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a\uFFFDb"},
};

// Every text member carries any text to the page whole: the script parses, and the page's JSON
// reading gives the text back (a lone surrogate as U+FFFD, as every UTF-8 conversion does).
TEST_F(DownloadStateScriptTest, HostileTextsReachThePageIntactInValidScript) {
    std::vector<CString> scripts;
    for (const HostileText& hostile : kHostileDownloadTexts) {
        SCOPED_TRACE(hostile.name);
        DownloadState state = FullState();
        state.fullPath = state.url = state.suggestedFileName = state.contentDisposition =
            state.mimeType = hostile.text;
        const ComPtr<ICefDownloadItem> item = MakeDownloadItem(1, state);
        CString script;
        ASSERT_EQ(BuildDownloadStateScript(script, u"OnDownloadBegin", item.Get()), S_OK);
        EXPECT_EQ(Utf16ToUtf8(script.str()).find("</"), std::string::npos);
        const Json seen = PageSees(script);
        for (const char* member :
             {"FullPath", "URL", "SuggestedFileName", "ContentDisposition", "MimeType"}) {
            EXPECT_EQ(seen.value(member, std::string("<missing>")), hostile.utf8) << member;
        }
        scripts.push_back(script);
    }
    std::u16string all;
    for (const CString& script : scripts) {
        all += script.str() + u"\n";
    }
    browser_testing::ExpectValidJavaScript(all);
}

// The page itself, a script engine, reads each state back with its JSON reader.
TEST_F(DownloadStateScriptTest, AScriptEngineReadsTheStateBack) {
    if (!browser_testing::NodeAvailable()) {
        GTEST_SKIP() << "Node.js is not installed; states not evaluated";
    }
    const haldor::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "states.js";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "function OnDownloadUpdate(text) { const s = JSON.parse(text);\n"
               "  process.stdout.write(JSON.stringify([s.FullPath, s.Id]) + '\\n'); }\n";
        for (const HostileText& hostile : kHostileDownloadTexts) {
            DownloadState state = FullState();
            state.fullPath = hostile.text;
            const ComPtr<ICefDownloadItem> item = MakeDownloadItem(5, state);
            CString script;
            ASSERT_EQ(BuildDownloadStateScript(script, u"OnDownloadUpdate", item.Get()), S_OK);
            out << Utf16ToUtf8(script.str()) << "\n";
        }
    }
    const haldor::testing::ProgramResult run =
        haldor::testing::RunProgram({"node", file.string()}, {.mergeStandardError = true});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<Json> seen;
    std::size_t start = 0;
    for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1) {
        seen.push_back(Json::parse(run.output.substr(start, end - start)));
    }
    ASSERT_EQ(seen.size(), std::size(kHostileDownloadTexts));
    for (std::size_t index = 0; index < seen.size(); ++index) {
        EXPECT_EQ(seen[index], Json::array({kHostileDownloadTexts[index].utf8, 5}))
            << kHostileDownloadTexts[index].name;
    }
}

// A page's download may carry a name of any length: a megabyte of quotes, backslashes and line
// breaks is written once, in one pass over it.
TEST_F(DownloadStateScriptTest, AHugeNameIsCarriedWhole) {
    std::u16string name;
    name.reserve(1 << 20);
    while (name.size() < (1u << 20)) {
        name += u"'\\\"\n</\u2028x";
    }
    DownloadState state = FullState();
    state.suggestedFileName = name;
    const ComPtr<ICefDownloadItem> item = MakeDownloadItem(1, state);
    CString script;
    ASSERT_EQ(BuildDownloadStateScript(script, u"OnDownloadBegin", item.Get()), S_OK);
    EXPECT_EQ(Utf8ToUtf16(PageSees(script)["SuggestedFileName"].get<std::string>()), name);
}

}  // namespace
