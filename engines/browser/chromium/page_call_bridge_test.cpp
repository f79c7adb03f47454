#include "engines/browser/chromium/page_call_bridge.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/browser/browser_component_test_support.h"
#include "platform/text/convert.h"

namespace haldor::chromium {
namespace {

// The page's functions are valid script whatever the host's list holds: names that are no plain
// identifiers (here one that would close the list and run code) are left out.
TEST(PageCallBridgeTest, TheFunctionsScriptIsValidAndTakesOnlyPlainNames) {
    const std::string script = PageFunctionsScript(u"AppGetProperty,$x,_y2,a\"]);alert(1);//,,9z");
    EXPECT_NE(script.find(R"(["AppGetProperty","$x","_y2"])"), std::string::npos) << script;
    EXPECT_EQ(script.find("alert"), std::string::npos);
    browser_testing::ExpectValidJavaScript(Utf8ToUtf16(script));
}

TEST(PageCallBridgeTest, ReadsTheValuesAPageSends) {
    std::u16string name;
    PageCallArguments arguments;
    ASSERT_EQ(ReadPageCall(R"(["AppCallFunc",["x\u00e9",5,-2147483648,2147483648,1.5,true,null]])",
                           &name, &arguments),
              S_OK);
    EXPECT_EQ(name, u"AppCallFunc");
    ASSERT_EQ(arguments.Count(), 7);
    EXPECT_EQ(arguments[0].vt, VT_BSTR);
    EXPECT_EQ(std::u16string(arguments[0].bstrVal), u"x\u00e9");
    EXPECT_EQ(arguments[1].vt, VT_I4);
    EXPECT_EQ(arguments[1].lVal, 5);
    EXPECT_EQ(arguments[2].vt, VT_I4);
    EXPECT_EQ(arguments[3].vt, VT_R8);  // beyond 32 bits
    EXPECT_EQ(arguments[4].vt, VT_R8);
    EXPECT_EQ(arguments[5].vt, VT_BOOL);
    EXPECT_EQ(arguments[5].boolVal, VARIANT_TRUE);
    EXPECT_EQ(arguments[6].vt, VT_EMPTY);
}

// Only a name and plain values are a call: anything else, a call over the limit, or one nested to
// make its release recurse, is refused before the host hears of it.
TEST(PageCallBridgeTest, RefusesWhatIsNoCall) {
    const std::string tooLong = R"(["f",[")" + std::string(kMaxPageCallBytes, 'x') + R"("]])";
    const std::string deep = R"(["f",)" + std::string(100000, '[') + std::string(100000, ']') + "]";
    for (const std::string& body :
         {std::string(""), std::string("{}"), std::string(R"(["f"])"), std::string(R"([1,[]])"),
          std::string(R"(["f",[{"a":1}]])"), std::string(R"(["f",[[1]]])"), tooLong, deep}) {
        SCOPED_TRACE(body.substr(0, 30));
        std::u16string name;
        PageCallArguments arguments;
        EXPECT_EQ(ReadPageCall(body, &name, &arguments), E_INVALIDARG);
    }
}

// A page's call of the full size with many plain values is read in one linear pass.
TEST(PageCallBridgeTest, ReadsALargeCallWhole) {
    std::string body = R"(["f",[)";
    while (body.size() < kMaxPageCallBytes - 16) {
        body += "1234567,";
    }
    body += "0]]";
    std::u16string name;
    PageCallArguments arguments;
    ASSERT_EQ(ReadPageCall(body, &name, &arguments), S_OK);
    EXPECT_GT(arguments.Count(), 100000);
}

TEST(PageCallBridgeTest, AnswersAsThePageReadsThem) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(PageCallAnswer(S_FALSE, result), R"({"status":1})");
    result.vt = VT_BSTR;
    result.bstrVal = SysAllocString(u"a\"b\u00e9");
    EXPECT_EQ(PageCallAnswer(S_OK, result), "{\"status\":0,\"value\":\"a\\\"b\xC3\xA9\"}");
    VariantClear(&result);
    result.vt = VT_BSTR;
    result.bstrVal = nullptr;
    EXPECT_EQ(PageCallAnswer(S_OK, result), R"({"status":0,"value":null})");
    result.vt = VT_I4;
    result.lVal = -5;
    EXPECT_EQ(PageCallAnswer(E_ACCESSDENIED, result), R"({"status":-2147024891,"value":-5})");
    result.vt = VT_BOOL;
    result.boolVal = VARIANT_TRUE;
    EXPECT_EQ(PageCallAnswer(S_OK, result), R"({"status":0,"value":true})");
}

// The browser's name of an opaque origin, and a frame it has named none for, reach the host as
// "null", which equals no origin; any other origin as the browser gave it.
TEST(PageCallBridgeTest, TellsTheHostAnOpaqueOrUnknownOriginAsNull) {
    const struct {
        const char* browser;
        const char16_t* host;
    } cases[] = {
        {"://", u"null"},
        {"", u"null"},
        {"null", u"null"},
        {"file://", u"file://"},
        {"http://page.test", u"http://page.test"},
        {"https://page.test:8443", u"https://page.test:8443"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(CallerOriginOf(c.browser)), Utf16ToUtf8(c.host)) << c.browser;
    }
}

}  // namespace
}  // namespace haldor::chromium
