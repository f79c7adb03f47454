#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/bstr.h"
#include "sources/video_source.h"

namespace {

// A browser that runs nothing, keeps the scripts it is given and answers `answer`.
class ScriptBrowser final : public ComObject<ICefBrowser> {
public:
    HRESULT ExecuteScript(BSTR script) override {
        scripts.emplace_back(script, SysStringLen(script));
        return answer;
    }
    HRESULT Create(BSTR) override { return E_NOTIMPL; }
    HRESULT GetConfiguration(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetCallback(ICefBrowserCB*) override { return E_NOTIMPL; }
    HRESULT SetRenderCallback(ICefBrowserRenderCB*) override { return E_NOTIMPL; }
    HRESULT Navigate(BSTR) override { return E_NOTIMPL; }
    HRESULT LoadString(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT Resize(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SendInput(DWORD, UINT, WPARAM, LPARAM, LONG) override { return E_NOTIMPL; }
    HRESULT ExecuteScriptInFrame(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT GetRenderProcessId(DWORD*) override { return E_NOTIMPL; }
    HRESULT GetWindowHandle(HWND*) override { return E_NOTIMPL; }
    HRESULT SetZoom(float) override { return E_NOTIMPL; }
    HRESULT GetZoom(float*) override { return E_NOTIMPL; }
    HRESULT SetHidden(LONG) override { return E_NOTIMPL; }
    HRESULT SendProcessMessage(BSTR, BSTR, SAFEARRAY*) override { return E_NOTIMPL; }

    std::vector<std::u16string> scripts;
    HRESULT answer = S_OK;
};

class PluginCallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateVideoSource(source), S_OK); }
    void TearDown() override { source->browser.Reset(); }

    ComPtr<CVideoSource> source;
    ComPtr<ScriptBrowser> page{new ScriptBrowser};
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

}  // namespace
