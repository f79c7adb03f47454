#include "htmlui/html_dialog_offscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xml/xml_dom.h"
#include "engines/browser/browser_component.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/browser/browser_creation.h"
#include "engines/render/stub_render_engine_test_support.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_testing.h"

namespace {

constexpr DWORD kOffscreen = kHtmlDialogOffscreenFlag;
const HWND kOffscreenWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(4242));
constexpr RECT kClient{0, 0, 320, 200};

// The program's render engine, with every description it is given kept and the n-th creation
// (from 1; 0 for none) refused.
class RecordingEngine : public haldor::testing::StubRenderEngine {
public:
    explicit RecordingEngine(IRenderEngine* engine) : m_engine(engine) {}

    HRESULT CreateObject(const WCHAR* xml, const BYTE* data, IRenderObject** object) override {
        descriptions.emplace_back(xml);
        if (static_cast<int>(descriptions.size()) == failingCreation) {
            return E_ACCESSDENIED;
        }
        return m_engine->CreateObject(xml, data, object);
    }

    std::vector<std::u16string> descriptions;
    int failingCreation = 0;

private:
    ComPtr<IRenderEngine> m_engine;
};

class HtmlDialogOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ComPtr<IRenderEngine> program;
        ASSERT_EQ(
            CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                             reinterpret_cast<void**>(program.GetAddressOf())),
            S_OK);
        engine = new RecordingEngine(program.Get());
        ASSERT_EQ(MakeBrowser(browser), S_OK);
    }
    void TearDown() override {
        browser = nullptr;
        engine = nullptr;
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    ComPtr<RecordingEngine> engine;
    ComPtr<ICefBrowser> browser;  // the dialog's
};

// The id the scene description gives its browser object.
CString BrowserIdInScene(const CString& sceneXml) {
    const haldor::xml::DocumentPtr scene = haldor::xml::Document::Create();
    if (FAILED(scene->LoadXml(sceneXml.str()))) {
        return u"<not well-formed>";
    }
    return scene->DocumentElement().ChildElement(u"object").Attribute(u"id").Text();
}

TEST_F(HtmlDialogOffscreenTest, OnlyAnOffscreenWindowThatIsNotLayeredGetsObjects) {
    struct Case {
        const char* label;
        DWORD flags;
        bool hasBrowser;
    };
    const Case cases[] = {
        {"no offscreen flag", 0, true},
        {"layered", kOffscreen | kHtmlDialogLayeredFlag, true},
        {"no browser", kOffscreen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HtmlDialogOffscreen offscreen;
        EXPECT_EQ(offscreen.Create(c.flags, c.hasBrowser ? browser.Get() : nullptr, engine.Get(),
                                   kOffscreenWindow, kClient),
                  S_FALSE);
        EXPECT_EQ(offscreen.Scene(), nullptr);
    }
    EXPECT_TRUE(engine->descriptions.empty());
    HtmlDialogOffscreen offscreen;
    EXPECT_EQ(offscreen.Create(kOffscreen, browser.Get(), nullptr, kOffscreenWindow, kClient),
              E_FAIL);
}

TEST_F(HtmlDialogOffscreenTest, TheFirstSceneAlreadyShowsTheNewBrowserObject) {
    HtmlDialogOffscreen offscreen;
    ASSERT_EQ(offscreen.Create(kOffscreen, browser.Get(), engine.Get(), kOffscreenWindow, kClient),
              S_OK);
    ASSERT_NE(offscreen.BrowserObject(), nullptr);
    ASSERT_NE(offscreen.Scene(), nullptr);
    ASSERT_EQ(engine->descriptions.size(), 2u);
    EXPECT_EQ(BrowserIdInScene(engine->descriptions[1]), offscreen.BrowserObjectId());
    EXPECT_FALSE(offscreen.BrowserObjectId().IsEmpty());
}

TEST_F(HtmlDialogOffscreenTest, IdsDifferWithinADialogAndAcrossDialogs) {
    HtmlDialogOffscreen first;
    HtmlDialogOffscreen second;
    ASSERT_EQ(first.Create(kOffscreen, browser.Get(), engine.Get(), kOffscreenWindow, kClient),
              S_OK);
    ASSERT_EQ(second.Create(kOffscreen, browser.Get(), engine.Get(), kOffscreenWindow, kClient),
              S_OK);

    const std::vector<CString> ids = {first.BrowserObjectId(), first.SceneId(),
                                      second.BrowserObjectId(), second.SceneId()};
    for (std::size_t a = 0; a < ids.size(); ++a) {
        for (std::size_t b = a + 1; b < ids.size(); ++b) {
            EXPECT_NE(ids[a], ids[b]);
        }
    }
    // One dialog's two ids share their GUID (36 characters, no braces) and differ in their
    // counter.
    const std::u16string browserId = first.BrowserObjectId().str();
    const std::u16string sceneId = first.SceneId().str();
    const std::u16string cefPrefix = u"htmldlg-cef-";
    const std::u16string mixPrefix = u"htmldlg-mix-";
    ASSERT_TRUE(browserId.starts_with(cefPrefix));
    ASSERT_TRUE(sceneId.starts_with(mixPrefix));
    const std::u16string guid = browserId.substr(cefPrefix.size(), 36);
    EXPECT_EQ(guid.find_first_of(u"{}"), std::u16string::npos);
    EXPECT_EQ(browserId.substr(cefPrefix.size() + 36, 1), u"-");
    EXPECT_EQ(sceneId.substr(mixPrefix.size(), 36), guid);
    EXPECT_NE(browserId.substr(cefPrefix.size() + 37), sceneId.substr(mixPrefix.size() + 37));
}

TEST_F(HtmlDialogOffscreenTest, AFailedCreationKeepsNothing) {
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        engine->descriptions.clear();
        engine->failingCreation = failing;
        HtmlDialogOffscreen offscreen;
        EXPECT_EQ(
            offscreen.Create(kOffscreen, browser.Get(), engine.Get(), kOffscreenWindow, kClient),
            E_ACCESSDENIED);
        EXPECT_EQ(offscreen.BrowserObject(), nullptr);
        EXPECT_EQ(offscreen.Scene(), nullptr);
        EXPECT_TRUE(offscreen.SceneId().IsEmpty());
        EXPECT_EQ(offscreen.ApplyScene(kOffscreenWindow, kClient), S_FALSE);
    }
}

TEST_F(HtmlDialogOffscreenTest, ThePagesPartsGoIntoTheSceneOnlyAsWellFormedFragments) {
    HtmlDialogOffscreen offscreen;
    EXPECT_EQ(offscreen.SetPagePart(false, u"<object id=\"under\" type=\"bitmap\"/>"), S_OK);
    EXPECT_EQ(offscreen.SetPagePart(true, u"<object id=\"over\" type=\"bitmap\"/>"), S_OK);
    // A part that would close the scene is refused, and the part set before stays.
    EXPECT_EQ(offscreen.SetPagePart(true, u"</object><object id=\"escape\" type=\"screen\">"),
              E_INVALIDARG);
    ASSERT_EQ(offscreen.Create(kOffscreen, browser.Get(), engine.Get(), kOffscreenWindow, kClient),
              S_OK);
    ASSERT_EQ(engine->descriptions.size(), 2u);
    const std::u16string& scene = engine->descriptions[1];
    const std::size_t under = scene.find(u"\"under\"");
    const std::size_t page = scene.find(offscreen.BrowserObjectId().str());
    const std::size_t over = scene.find(u"\"over\"");
    ASSERT_NE(under, std::u16string::npos);
    ASSERT_NE(page, std::u16string::npos);
    ASSERT_NE(over, std::u16string::npos);
    EXPECT_LT(under, page);
    EXPECT_LT(page, over);
    EXPECT_EQ(scene.find(u"escape"), std::u16string::npos);

    EXPECT_EQ(offscreen.ApplyScene(kOffscreenWindow, RECT{0, 0, 640, 480}), S_OK);
    // The engine took the new scene: its size is the new client area's.
    LONG width = 0;
    EXPECT_EQ(offscreen.Scene()->GetInt(u"bitmapinfoheader\\biWidth", &width), S_OK);
    EXPECT_EQ(width, 640);
    offscreen.Release();
    EXPECT_EQ(offscreen.Scene(), nullptr);
    EXPECT_TRUE(offscreen.BrowserObjectId().IsEmpty());
}

// The browser object shows the dialog's own browser: no second browser is made for it.
TEST_F(HtmlDialogOffscreenTest, TheBrowserObjectShowsTheDialogsBrowser) {
    const std::size_t made = browser_testing::Journal().CountOf("CreateBrowser");
    HtmlDialogOffscreen offscreen;
    ASSERT_EQ(offscreen.Create(kOffscreen, browser.Get(), engine.Get(), kOffscreenWindow, kClient),
              S_OK);
    EXPECT_EQ(browser_testing::Journal().CountOf("CreateBrowser"), made);
}

}  // namespace
