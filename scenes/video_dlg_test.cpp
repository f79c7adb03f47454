#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "dialogs/props_dlg.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::Narrow;
using haldor::scenes::testing::PreviewWindowTest;
using haldor::scenes::testing::Text;

// Counts the replays of the mouse state that reach the editing code.
class ReplayCountingDlg : public CVideoDlg {
public:
    using CVideoDlg::CVideoDlg;
    void HandleMouseMove(UINT, POINT) override { ++replays; }
    int replays = 0;
};

class VideoDlgTest : public PreviewWindowTest {
protected:
    // A preview text naming a window of `width` by `height`.
    static CString PreviewText(HWND target, int width, int height) {
        CString text;
        text.Format(
            u"<render left=\"0\" top=\"0\" right=\"%d\" bottom=\"%d\" hwnd=\"%I64d\" "
            u"mode=\"0\" fit=\"0\" />",
            width, height, static_cast<INT64>(reinterpret_cast<intptr_t>(target)));
        return text;
    }
};

TEST_F(VideoDlgTest, DisablingViewOneReleasesItsObjectsAndEmptiesItsPanel) {
    CHaldorView& view = AddView(1, 1);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    CPropsDlg panel;
    panel.m_shownSceneRef.number = 2;
    panel.m_shownSceneName = u"Scene 3";
    window.m_scenePanel = &panel;
    view.m_previewText = PreviewText(parent, 64, 32);
    ASSERT_EQ(window.ApplyPreviewConfig(), S_OK);
    for (const char16_t* id : {u"workspace-1", u"workspace_wm-1", u"workspace_copy-1"}) {
        EXPECT_TRUE(hooks->Description(id).has_value()) << Narrow(id);
    }

    view.m_enabled = 0;
    EXPECT_EQ(window.EnableView(), 0);
    EXPECT_FALSE(window.m_previewCopy || window.m_watermarkLayer || window.m_workspace);
    for (const char16_t* id : {u"workspace-1", u"workspace_wm-1", u"workspace_copy-1"}) {
        EXPECT_FALSE(hooks->Description(id).has_value()) << Narrow(id);
    }
    EXPECT_EQ(panel.m_shownSceneRef.number, SceneRef::kNone);
    EXPECT_TRUE(panel.m_shownSceneName.IsEmpty());
    EXPECT_EQ(window.UpdateObjects(), E_UNEXPECTED);

    // Enabling registers the view again, with its copy.
    view.m_enabled = 1;
    EXPECT_EQ(window.EnableView(), 0);
    for (const char16_t* id : {u"workspace-1", u"workspace_wm-1", u"workspace_copy-1"}) {
        EXPECT_TRUE(hooks->Description(id).has_value()) << Narrow(id);
    }
}

TEST_F(VideoDlgTest, EnableViewNeedsTheRenderEngine) {
    CHaldorView& view = AddView(1, 1);
    dialog.m_renderEngine.Reset();
    EXPECT_EQ(view.m_videoDlg->EnableView(), E_UNEXPECTED);
}

TEST_F(VideoDlgTest, AltReplaysTheMouseOnFirstPressAndOnRelease) {
    CHaldorView& view = AddView<ReplayCountingDlg>(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    auto& window = static_cast<ReplayCountingDlg&>(*view.m_videoDlg);
    window.replays = 0;
    struct Step {
        UINT message;
        WPARAM key;
        LPARAM lParam;
        int replays;  // after the step
    };
    const Step steps[] = {
        {WM_SYSKEYDOWN, VK_MENU, 0x20380001, 1},  // first press
        {WM_SYSKEYDOWN, VK_MENU, 0x60380001, 1},  // auto-repeat: bit 30 set
        {WM_SYSKEYDOWN, VK_MENU, 0x60380001, 1},
        {WM_SYSKEYDOWN, 'A', 0x201E0001, 1},  // another key with Alt held
        {WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0380001), 2},
    };
    for (const Step& step : steps) {
        SendMessageW(window.GetSafeHwnd(), step.message, step.key, step.lParam);
        EXPECT_EQ(window.replays, step.replays) << step.message << " " << step.lParam;
    }
}

TEST_F(VideoDlgTest, PopupPagesBecomeItemsOnlyWhileASceneIsShown) {
    // A page item starts its browser as it enters the shown scene.
    ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    CVideoPlaceConfig* placeholder = window.m_shownScene.Get();
    ASSERT_NE(placeholder, nullptr);

    EXPECT_TRUE(window.QueuePopup(u"https://example.test/none"));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_TRUE(placeholder->items.empty()) << "the view shows no scene";

    CVideoPlaceConfig& scene = AddScene();
    view.m_currentSceneRef.number = 0;
    window.SetScene(&scene);
    EXPECT_TRUE(window.QueuePopup(u"https://example.test/a"));
    EXPECT_TRUE(window.QueuePopup(u"https://example.test/b"));
    haldor::ui::testing::PumpUntilIdle();
    ASSERT_EQ(scene.items.size(), 2u);
    EXPECT_EQ(Text(scene.items.front()->source->item), u"https://example.test/a");
    EXPECT_EQ(Text(scene.items.back()->source->item), u"https://example.test/b");
    EXPECT_TRUE(window.m_popupQueue.empty());
}

TEST_F(VideoDlgTest, PopupQueueDropsAddressesBeyondItsLimit) {
    // A page item starts its browser as it enters the shown scene.
    ASSERT_EQ(RegisterBrowserComponent(), S_OK);
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    CVideoPlaceConfig& scene = AddScene();
    view.m_currentSceneRef.number = 0;
    window.SetScene(&scene);

    size_t accepted = 0;
    for (size_t i = 0; i < kPopupQueueLimit + 1000; ++i) {
        accepted += window.QueuePopup(u"https://example.test/page") ? 1 : 0;
    }
    EXPECT_EQ(accepted, kPopupQueueLimit);
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(scene.items.size(), kPopupQueueLimit);
    EXPECT_TRUE(window.QueuePopup(u"https://example.test/later")) << "a drained queue has room";
    haldor::ui::testing::PumpUntilIdle();
}

TEST_F(VideoDlgTest, PreviewCopySizeAndFilterFollowTheTarget) {
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    struct Case {
        const char16_t* configuration;
        const char16_t* width;
        const char16_t* filter;
    };
    const Case cases[] = {
        {u"", u"64", u"2"},                          // the output's size, scaled to the target
        {u"<cfg targetsize=\"1\" />", u"32", u"1"},  // the target's size, pixel for pixel
    };
    view.m_previewText = PreviewText(parent, 32, 16);
    for (const Case& c : cases) {
        view.m_previewConfig = c.configuration;
        ASSERT_EQ(window.ApplyPreviewConfig(), S_OK);
        EXPECT_EQ(hooks->Value(u"workspace_copy-0", u"bitmapinfoheader\\biWidth"), c.width);
        EXPECT_EQ(hooks->Value(u"workspace_copy-0", u"object\\minfilter"), c.filter);
    }
    view.m_previewText = PreviewText(nullptr, 32, 16);
    ASSERT_EQ(window.ApplyPreviewConfig(), S_OK);
    EXPECT_FALSE(window.m_previewCopy) << "no target window";
}

TEST_F(VideoDlgTest, PreviewCopyPassesOnlyTheTargetsOwnAttributesToTheEngine) {
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    CString text;
    text.Format(
        u"<render left=\"0\" top=\"0\" right=\"32\" bottom=\"16\" hwnd=\"%I64d\" mode=\"1\" "
        u"fit=\"2\" file=\"x.png\"><object id=\"smuggled\" /></render>",
        static_cast<INT64>(reinterpret_cast<intptr_t>(parent)));
    view.m_previewText = text;
    ASSERT_EQ(window.ApplyPreviewConfig(), S_OK);
    const std::u16string copy = hooks->Description(u"workspace_copy-0").value_or(u"");
    EXPECT_NE(copy.find(u"fit=\"2\""), std::u16string::npos) << Narrow(copy.c_str());
    EXPECT_EQ(copy.find(u"x.png"), std::u16string::npos) << "an unknown attribute";
    EXPECT_EQ(copy.find(u"smuggled"), std::u16string::npos) << "a child object";

    // A rectangle wider than an INT, drawn at its own size: no overflow on the way.
    view.m_previewConfig = u"<cfg targetsize=\"1\" />";
    text.Format(
        u"<render left=\"-2147483648\" top=\"0\" right=\"2147483647\" bottom=\"16\" "
        u"hwnd=\"%I64d\" />",
        static_cast<INT64>(reinterpret_cast<intptr_t>(parent)));
    view.m_previewText = text;
    CString copyText;
    ASSERT_EQ(window.BuildPreviewCopyXml(copyText), S_OK);
    EXPECT_NE(copyText.Find(u"biWidth=\"4294967295\""), -1) << Narrow(copyText.GetString());
}

TEST_F(VideoDlgTest, TheMixPreviewsOpacityStaysWithinItsByte) {
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    dialog.m_settings.m_mixPreviewEnable = 1;
    struct Case {
        float alpha;
        UINT opacity;
    };
    const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.5f, 127}, {1, 255}, {7, 255}};
    for (const Case& c : cases) {
        dialog.m_settings.m_mixPreviewAlpha = c.alpha;
        CString guides;
        ASSERT_EQ(view.m_videoDlg->BuildGuideObjects(guides), S_OK);
        pugi::xml_document document;
        const std::string all = "<all>" + Narrow(guides.GetString()) + "</all>";
        ASSERT_TRUE(document.load_string(all.c_str()));
        const pugi::xml_node picture =
            document.child("all").find_child_by_attribute("object", "id", "workspace-1");
        ASSERT_TRUE(picture) << c.alpha;
        EXPECT_EQ(picture.attribute("color").as_uint() >> 24, c.opacity) << c.alpha;
        EXPECT_STREQ(picture.attribute("invisible").value(), "1");
    }
}

TEST_F(VideoDlgTest, TheTutorialShowsInTheProgramViewWhileTheScenesAreEmpty) {
    CHaldorView& program = AddView(0, 1);
    CHaldorView& second = AddView(1, 1);
    ASSERT_TRUE(CreateWindowOf(program, parent));
    ASSERT_TRUE(CreateWindowOf(second, parent));
    CVideoPlaceConfig& scene = AddScene();
    dialog.presentation.placements.emplace_back(&scene);
    CVideoItem& item = AddItem(scene, RectText("4278190335"));
    auto shown = [&](CHaldorView& view) { return bool(view.m_videoDlg->m_tutorialItem); };
    // The tutorial the pages' resource folder holds, a clip the graph engine plays.
    const std::u16string tutorialFile = stage.MediaFile("tutorial.swf");
    dialog.m_resourcePaths[u"respath"] =
        CString(tutorialFile.substr(0, tutorialFile.find_last_of(u"\\/") + 1).c_str());

    dialog.m_settings.m_emptySceneHint = 1;
    dialog.UpdateEmptySceneHintOnActiveViews();
    EXPECT_FALSE(shown(program)) << "a scene has an item";

    scene.items.remove(ComPtr<CVideoItem>(&item));
    dialog.UpdateEmptySceneHintOnActiveViews();
    ASSERT_TRUE(shown(program)) << "every scene is empty";
    EXPECT_FALSE(shown(second)) << "the program view only";
    CVideoItem& tutorial = *program.m_videoDlg->m_tutorialItem;
    EXPECT_EQ(tutorial.zorder, -1);
    EXPECT_NE(tutorial.GetRenderText().Find(u"invisible=\"1\""), -1)
        << "drawn into the window only";

    AddItem(scene, RectText("4278190335"));
    dialog.m_settings.m_emptySceneHint = 2;
    dialog.UpdateEmptySceneHintOnActiveViews();
    EXPECT_TRUE(shown(program)) << "always, whatever the scenes hold";
    EXPECT_FALSE(shown(second));

    dialog.m_settings.m_emptySceneHint = 0;
    dialog.UpdateEmptySceneHintOnActiveViews();
    EXPECT_FALSE(shown(program));
    dialog.presentation.placements.clear();
}

TEST_F(VideoDlgTest, RandomNoiseStartsOnceAndRidesOnTheWorkspace) {
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    dialog.m_noiseValues.Set(0, 0.25f);
    dialog.m_noiseValues.Set(1, 0.5f);
    dialog.m_noiseValues.Set(2, 0.0f);
    dialog.m_noiseValues.Set(3, 0.0f);
    hooks->Journal().Clear();
    EXPECT_EQ(window.StartRandomNoise(), 0);
    EXPECT_EQ(window.StartRandomNoise(), 1);
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 1u) << "the backbuffer, once";
    EXPECT_NE(Text(window.m_randomNoiseText)
                  .find(u"<pixshader text=\"{shader_randomnoise}\" regs=\"0,2.500000000e-01,"
                        u"5.000000000e-01,0.000000000e+00,0.000000000e+00\""),
              std::u16string::npos)
        << Narrow(Text(window.m_randomNoiseText));
    EXPECT_TRUE(Text(window.m_randomNoiseText).starts_with(u"<object id=\"obj-randomnoise-0\""));
    CString text;
    CString header;
    window.BuildWorkspaceXml(text, header, 0, 0);
    EXPECT_NE(Text(text).find(Text(window.m_randomNoiseText)), std::u16string::npos);

    EXPECT_EQ(window.StopRandomNoise(), 0);
    EXPECT_TRUE(window.m_randomNoiseText.IsEmpty());
    EXPECT_FALSE(hooks->Description(u"obj-randomnoise-0").has_value());
}

TEST_F(VideoDlgTest, OverlayOnASmallerWindowMovesThePreviewPartsToTheScaledWorkspace) {
    CHaldorView& view = AddView(0, 1);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    view.m_viewportWidth = 32;
    view.m_viewportHeight = 16;
    auto drawsIntoWindow = [this](const char16_t* id) {
        return hooks->Description(id).value_or(u"").find(u"<render") != std::u16string::npos;
    };
    EXPECT_EQ(window.UpdateViewport(), 0);
    EXPECT_FALSE(window.m_scaledWorkspace) << "nothing needs the window's resolution";
    EXPECT_TRUE(drawsIntoWindow(u"workspace-0"));

    ComPtr<CVideoItem> overlay;
    ASSERT_EQ(CreateVideoItem(overlay), S_OK);
    overlay->placementText = RectText("4278255360").c_str();
    window.m_htmlOverlayItem = overlay;
    EXPECT_EQ(window.UpdateViewport(), 0);
    ASSERT_TRUE(window.m_scaledWorkspace);
    EXPECT_EQ(hooks->Value(u"workspace-scaled-0", u"bitmapinfoheader\\biWidth"), u"32");
    EXPECT_EQ(hooks->Value(u"workspace-scaled-0", u"bitmapinfoheader\\biBitCount"), u"32");
    EXPECT_TRUE(drawsIntoWindow(u"workspace-scaled-0"));
    EXPECT_FALSE(drawsIntoWindow(u"workspace-0"));

    window.m_htmlOverlayItem.Reset();
    EXPECT_EQ(window.UpdateViewport(), 0);
    EXPECT_FALSE(window.m_scaledWorkspace);
    EXPECT_FALSE(hooks->Description(u"workspace-scaled-0").has_value());
    EXPECT_TRUE(drawsIntoWindow(u"workspace-0"));
}

}  // namespace
