#include "control/properties/view_overlay_keys.h"

#include <gtest/gtest.h>

#include "control/properties/key_handler_test_support.h"
#include "engines/browser/browser_component_testing.h"
#include "scenes/preview_window_test_support.h"
#include "sources/video_source.h"

namespace {

using haldor::scenes::testing::PreviewWindowTest;

class ViewOverlayKeysTest : public PreviewWindowTest {
protected:
    // Pages show in the browser component's browsers.
    void SetUp() override {
        PreviewWindowTest::SetUp();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    }
    void TearDown() override {
        PreviewWindowTest::TearDown();
        EXPECT_EQ(browser_testing::LiveObjects().Count(), 0u);
        browser_testing::ResetHooks();
    }

    HRESULT Write(const CString& key, const CString& value) {
        return WriteKey(DispatchViewOverlayKeys, dialog, key, value);
    }
    CString Read(const CString& key) { return ReadBack(DispatchViewOverlayKeys, dialog, key); }
};

TEST_F(ViewOverlayKeysTest, TheOverlayPageCoversTheProgramPreviewAndLeavesTheOutputsAlone) {
    CHaldorView& view = AddView(0, 1);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    // A window smaller than the output: an overlay needs a workspace at the window's size.
    view.m_viewportWidth = 32;
    view.m_viewportHeight = 16;

    const CString page = u"https://pages.test/overlay.html";
    ASSERT_EQ(Write(u"HtmlOverlay", page), S_OK);
    EXPECT_EQ(Read(u"htmloverlay"), page);
    const ComPtr<CVideoItem> first = window.m_htmlOverlayItem;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scene, window.m_privateScene.Get()) << "never an item of a listed scene";
    EXPECT_EQ(first->GetOwner(), &dialog);
    EXPECT_EQ(first->source->item, page);
    EXPECT_EQ(first->source->invisible, 1) << "drawn into the preview only";
    EXPECT_EQ(first->GetPosRect().left, 0.0f);
    EXPECT_EQ(first->GetPosRect().right, 1.0f);
    EXPECT_EQ(first->GetPosRect().bottom, 1.0f);
    EXPECT_EQ(first->holdHidden, 0);
    EXPECT_TRUE(window.m_scaledWorkspace) << "the viewport follows the overlay";

    // A new page takes the old one's place.
    ASSERT_EQ(Write(u"htmloverlay", u"<html><body>over</body></html>"), S_OK);
    ASSERT_TRUE(window.m_htmlOverlayItem);
    EXPECT_NE(window.m_htmlOverlayItem.Get(), first.Get());
    EXPECT_EQ(window.m_htmlOverlayItem->source->item, u"<html><body>over</body></html>");

    ASSERT_EQ(Write(u"htmloverlay", u""), S_OK);
    EXPECT_FALSE(window.m_htmlOverlayItem) << "the empty text makes no item";
    EXPECT_EQ(Read(u"htmloverlay"), u"");
    EXPECT_FALSE(window.m_scaledWorkspace);
}

TEST_F(ViewOverlayKeysTest, WithoutAProgramPreviewTheOverlayTextIsKept) {
    ASSERT_EQ(Write(u"htmloverlay", u"page.html"), S_OK);
    EXPECT_EQ(Read(u"htmloverlay"), u"page.html");
    CHaldorView& view = AddView(0, 1);
    // The window's own scene comes with the window: before it, no item can be made.
    ASSERT_EQ(Write(u"htmloverlay", u"page.html"), S_OK);
    EXPECT_FALSE(view.m_videoDlg->m_htmlOverlayItem);
}

TEST_F(ViewOverlayKeysTest, TheTutorialPageOfEveryActiveViewTakesTheConfiguration) {
    CHaldorView& program = AddView(0, 1);
    CHaldorView& inactive = AddView(1, 1);
    inactive.m_active = 0;
    ComPtr<CVideoItem> tutorial;
    ASSERT_EQ(CreateVideoItem(tutorial), S_OK);
    program.m_videoDlg->m_tutorialItem = tutorial;
    CString& text = tutorial->source->item;

    const struct {
        const char16_t* before;
        const char16_t* written;
        const char16_t* after;
    } cases[] = {
        {u"page.html*old", u"abc", u"page.html*abc"},
        {u"page.html", u"abc", u"page.html*abc"},
        {u"page.html*old", u"", u"page.html"},
        // A '*' first is part of the page; markup stands alone.
        {u"*page", u"abc", u"*page*abc"},
        {u"<html>*</html>", u"abc", u"<html>*</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.before).GetString());
        text = c.before;
        ASSERT_EQ(Write(u"tutorialconfig", c.written), S_OK);
        EXPECT_EQ(text, c.after);
        EXPECT_EQ(Read(u"tutorialconfig"), c.written);
        EXPECT_EQ(program.m_videoDlg->m_tutorialConfig, c.written);
    }
    EXPECT_EQ(inactive.m_videoDlg->m_tutorialConfig, u"") << "an inactive view is left alone";
}

TEST_F(ViewOverlayKeysTest, BothKeysNeedFullTrust) {
    for (const char16_t* key : {u"htmloverlay", u"tutorialconfig"}) {
        CString value;
        EXPECT_EQ(ReadKey(DispatchViewOverlayKeys, dialog, key, value, kTrustFull - 1),
                  E_ACCESSDENIED);
        EXPECT_EQ(WriteKey(DispatchViewOverlayKeys, dialog, key, u"x", kTrustFull - 1),
                  E_ACCESSDENIED);
    }
    EXPECT_EQ(dialog.m_settings.m_htmlOverlay, u"");
}

}  // namespace
