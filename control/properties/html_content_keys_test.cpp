#include "control/properties/html_content_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/serve_html_resource.h"
#include "control/properties/property_test_support.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "items/video_item.h"
#include "platform/text/convert.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

class HtmlContentKeysTest : public PropertyTest {};

TEST_F(HtmlContentKeysTest, EachMapKeepsItsPagesByTheLowerCasedName) {
    const struct {
        const char16_t* prefix;
        const std::map<CString, CString>& map;
    } maps[] = {
        {u"html:", dialog.m_htmlContent},
        {u"htmlurl:", dialog.m_htmlUrls},
        {u"htmlparams:", dialog.m_htmlParameters},
    };
    for (const auto& m : maps) {
        SCOPED_TRACE(Utf16ToUtf8(m.prefix));
        const CString prefix(m.prefix);
        CString upper = prefix + u"Ticker";
        upper.MakeUpper();
        ASSERT_EQ(Write(upper.GetString(), u"<b>Ticker</b>"), S_OK);
        EXPECT_EQ(Read((prefix + u"ticker").GetString()).value, u"<b>Ticker</b>");
        EXPECT_EQ(Read((prefix + u"other").GetString()).value, u"");
        EXPECT_EQ(m.map, (std::map<CString, CString>{{u"ticker", u"<b>Ticker</b>"}}));
        ASSERT_EQ(Write((prefix + u"ticker").GetString(), u""), S_OK);
        EXPECT_TRUE(m.map.empty());
    }
}

TEST_F(HtmlContentKeysTest, APageIsServedAtTheAddressItIsGiven) {
    ASSERT_EQ(Write(u"html:clock", u"<html>clock</html>"), S_OK);
    ASSERT_EQ(Write(u"htmlurl:clock", u"https://pages.test/clock.html"), S_OK);
    EXPECT_EQ(dialog.ResolveHtmlPageUrl(u"clock", u"none.html").address,
              u"https://pages.test/clock.html");
    CString mimeType;
    CString content;
    ASSERT_EQ(ServeHtmlResourceText(dialog, u"https://pages.test/clock.html", kTrustFull, mimeType,
                                    content),
              S_OK);
    EXPECT_EQ(content, u"<html>clock</html>");
    // A page's write raises no change event; the address's does.
    EXPECT_EQ(page.scripts.size(), 1u);
}

TEST_F(HtmlContentKeysTest, PageCallsAreTakenAndDoNothing) {
    EXPECT_EQ(Write(u"htmlcall:anything", u"x"), S_OK);
    EXPECT_EQ(Read(u"htmlcall:anything").result, E_NOTIMPL);
    EXPECT_EQ(Read(u"htmlcall:anything", kTrustFull - 1).result, E_ACCESSDENIED);
    EXPECT_TRUE(dialog.m_htmlContent.empty());
}

TEST_F(HtmlContentKeysTest, EveryKeyNeedsFullTrust) {
    for (const WCHAR* key : {u"html:x", u"htmlurl:x", u"htmlparams:x", u"htmlcall:x"}) {
        EXPECT_EQ(Read(key, kTrustFull - 1).result, E_ACCESSDENIED) << Utf16ToUtf8(key);
        EXPECT_EQ(Write(key, u"v", kTrustFull - 1), E_ACCESSDENIED) << Utf16ToUtf8(key);
    }
    EXPECT_TRUE(dialog.m_htmlContent.empty());
}

// Web-page items of every scene whose page the write names load again; nothing else does.
class HtmlPageItemsTest : public PropertyTestWithEngine {
protected:
    void SetUp() override {
        PropertyTestWithEngine::SetUp();
        dialog.presentation.owner = &dialog;
        ASSERT_EQ(dialog.presentation.CreateScene(listed), S_OK);
        dialog.presentation.placements.push_back(listed);
        ASSERT_EQ(dialog.presentation.CreateScene(internal), S_OK);
        dialog.presentation.internalScenes[u"side"] = internal;
    }
    void TearDown() override {
        dialog.presentation.placements.clear();
        dialog.presentation.internalScenes.clear();
        listed.Reset();
        internal.Reset();
        PropertyTestWithEngine::TearDown();
    }

    CVideoItem& AddItem(CVideoPlaceConfig& scene, const WCHAR* text, SourceKind kind, bool active) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->SetSceneConfig(&scene);
        scene.items.push_back(item);
        item->source->SetSourceText(text, kind);
        if (active) {
            item->Activate(true);
        }
        return *item;
    }

    ComPtr<CVideoPlaceConfig> listed;
    ComPtr<CVideoPlaceConfig> internal;
};

TEST_F(HtmlPageItemsTest, TheItemsThatShowTheWrittenPageLoadAgain) {
    // Sources show stored pages by the pages' keys.
    CVideoItem& shown = AddItem(*listed, u"HTML:Ticker*size=2", SOURCE_KIND_WEB_PAGE, true);
    CVideoItem& elsewhere = AddItem(*internal, u"html:ticker", SOURCE_KIND_WEB_PAGE, true);
    CVideoItem& idle = AddItem(*listed, u"html:ticker", SOURCE_KIND_WEB_PAGE, false);
    CVideoItem& other = AddItem(*listed, u"html:clock*html:ticker", SOURCE_KIND_WEB_PAGE, true);
    CVideoItem& named = AddItem(*listed, u"ticker.html", SOURCE_KIND_WEB_PAGE, true);
    ASSERT_EQ(shown.active, 1);
    auto loads = [](CVideoItem& item) { return item.source->objectId; };
    ASSERT_EQ(shown.source->type, SOURCE_KIND_WEB_PAGE);
    const CString before[] = {loads(shown), loads(elsewhere), loads(idle), loads(other),
                              loads(named)};

    ASSERT_EQ(Write(u"html:TICKER", u"<html>news</html>"), S_OK);
    EXPECT_NE(loads(shown), before[0]);
    EXPECT_NE(loads(elsewhere), before[1]) << "internal scenes count too";
    EXPECT_EQ(loads(idle), before[2]) << "an item that is not active waits for its own load";
    EXPECT_EQ(loads(other), before[3]);
    EXPECT_EQ(loads(named), before[4]) << "a file is no stored page";
}

// The pages of HTML windows named by the write load again in their windows.
class HtmlPageWindowsTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        RegisterHtmlDialogTemplate();
        for (INT number : {0, 1}) {
            auto view = std::make_unique<CHaldorView>();
            view->Bind(&dialog, number);
            view->m_active = 1;
            ASSERT_TRUE(view->m_htmlPanel->Create(kControlHtmlDlgTemplate));
            view->m_videoDlg->m_propertyPage = std::make_unique<CControlHtmlDlg>();
            ASSERT_TRUE(view->m_videoDlg->m_propertyPage->Create(kControlHtmlDlgTemplate));
            dialog.m_views.push_back(std::move(view));
        }
    }
    void TearDown() override {
        dialog.m_views.clear();
        BrowserComponentTest::TearDown();
    }

    std::u16string Shown(CControlHtmlDlg& window) {
        const auto snapshot = browser_testing::Inspect(window.Browser());
        return snapshot ? snapshot->url : u"no browser";
    }
    CControlHtmlDlg& Panel(std::size_t view) { return *dialog.m_views[view]->m_htmlPanel; }
    CControlHtmlDlg& PropertyPage(std::size_t view) {
        return *dialog.m_views[view]->m_videoDlg->m_propertyPage;
    }

    CHaldorDlg dialog;
};

TEST_F(HtmlPageWindowsTest, PropertyPagesAndTheNamedBottomPanelLoadThePageAgain) {
    ASSERT_EQ(dialog.SetProperty(u"html:bottompanel1", u"https://pages.test/panel.html", 255),
              S_OK);
    EXPECT_EQ(Shown(Panel(1)), u"https://pages.test/panel.html");
    EXPECT_EQ(Shown(Panel(0)), u"") << "another view's panel";
    EXPECT_EQ(Shown(PropertyPage(0)), u"");

    dialog.m_views[1]->m_active = 0;
    ASSERT_EQ(dialog.SetProperty(u"html:videoitemprop", u"https://pages.test/props.html", 255),
              S_OK);
    EXPECT_EQ(Shown(PropertyPage(0)), u"https://pages.test/props.html");
    EXPECT_EQ(Shown(PropertyPage(1)), u"") << "an inactive view's page";
    EXPECT_EQ(Shown(Panel(0)), u"");
}

}  // namespace
