#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/script_sink_test_support.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"
#include "sources/video_source.h"

namespace {

class PluginCallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateVideoSource(source), S_OK); }
    void TearDown() override { source->browser.Reset(); }

    ComPtr<CVideoSource> source;
    ComPtr<RecordingBrowser> page{new RecordingBrowser};
};

TEST_F(PluginCallTest, ASourceWithoutPageOrANamelessCallIsRefused) {
    CString result(u"kept");
    EXPECT_EQ(source->CallPluginFunction(result, u"OnSceneLoad", nullptr), E_UNEXPECTED);
    source->browser = page;
    EXPECT_EQ(source->CallPluginFunction(result, nullptr, nullptr), E_POINTER);
    EXPECT_TRUE(page->scripts.empty());
    EXPECT_EQ(result.str(), u"kept");
}

TEST_F(PluginCallTest, TheArgumentStaysInsideItsLiteral) {
    source->browser = page;
    CString result;
    ASSERT_EQ(source->CallPluginFunction(result, u"OnSceneLoad", nullptr), S_OK);
    ASSERT_EQ(source->CallPluginFunction(result, u"Go", u"a'b\\c\n"), S_OK);
    EXPECT_EQ(page->scripts,
              (std::vector<std::u16string>{u"OnSceneLoad();", u"Go('a\\'b\\\\c\\n');"}));
}

TEST_F(PluginCallTest, ThePagesStoredAnswerBecomesTheResult) {
    source->browser = page;
    source->pluginCallMap[CString(u"GetTitle")] = CString(u"Intro");
    CString result(u"before");
    ASSERT_EQ(source->CallPluginFunction(result, u"Other", nullptr), S_OK);
    EXPECT_EQ(result.str(), u"before");
    ASSERT_EQ(source->CallPluginFunction(result, u"GetTitle", nullptr), S_OK);
    EXPECT_EQ(result.str(), u"Intro");

    page->answer = E_ACCESSDENIED;
    result = u"before";
    EXPECT_EQ(source->CallPluginFunction(result, u"GetTitle", nullptr), E_ACCESSDENIED);
    EXPECT_EQ(result.str(), u"before");
}

// A named configuration value goes to the page's own setter; the page reports the value back
// itself, so the call map keeps what the page last reported.
TEST_F(PluginCallTest, AConfigurationValueGoesToThePagesSetterOfItsName) {
    EXPECT_EQ(source->SetPluginConfiguration(u"Theme", u"dark"), E_UNEXPECTED);
    source->browser = page;
    source->pluginCallMap[CString(u"Theme")] = CString(u"light");

    ASSERT_EQ(source->SetPluginConfiguration(u"Theme", u"It's \\ dark\n"), S_OK);
    EXPECT_EQ(page->scripts, std::vector<std::u16string>{u"SetTheme('It\\'s \\\\ dark\\n');"});
    EXPECT_EQ(source->pluginCallMap[CString(u"Theme")].str(), u"light");

    page->answer = E_ACCESSDENIED;
    EXPECT_EQ(source->SetPluginConfiguration(u"Theme", u"x"), E_ACCESSDENIED);
    page->answer = S_FALSE;
    EXPECT_EQ(source->SetPluginConfiguration(u"Theme", u"x"), S_OK);
}

// A name is code in the page's script: only an identifier may stand there.
TEST_F(PluginCallTest, FunctionAndConfigurationNamesMustBeIdentifiers) {
    source->browser = page;
    CString result(u"kept");
    for (const char16_t* name : {u"", u"x('');evil();//", u"evil()", u"a b", u"1st", u"a\u2028b"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        EXPECT_EQ(source->SetPluginConfiguration(name, u"v"), E_INVALIDARG);
        EXPECT_EQ(source->CallPluginFunction(result, name, nullptr), E_INVALIDARG);
        EXPECT_EQ(source->CallPluginFunction(result, name, u"v"), E_INVALIDARG);
    }
    EXPECT_TRUE(page->scripts.empty());
    EXPECT_EQ(result.str(), u"kept");
}

}  // namespace
