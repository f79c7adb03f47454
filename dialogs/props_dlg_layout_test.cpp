#include <gtest/gtest.h>

#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_schemes.h"
#include "platform/mfc/mfc_test_support.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using dialogs_testing::RecordingParent;
using haldor::mfc::testing::MfcTest;

// A view that owns its panel, the panel's window made from its template, and a scene the view's
// preview may show.
class PropsDlgLayoutTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
        RegisterPropsDialogTemplate();
        view.m_videoDlg->m_shownScene.Assign(scene.Get(), 0);
    }

    CPropsDlg& Panel() { return *view.m_scenePanel; }
    void CreatePanel() { ASSERT_TRUE(Panel().Create(kPropsDlgTemplate, &parent)); }
    // Where the template put a control, in the panel's client pixels.
    RECT TemplateRect(const CWnd& control) {
        return Panel().m_templateLayout.at(control.m_hWnd).rect;
    }
    // Where the control is now, in the panel's client pixels.
    RECT Placed(const CWnd& control) {
        RECT place{};
        control.GetWindowRect(&place);
        Panel().ScreenToClient(&place);
        return place;
    }
    static bool Visible(const CWnd& control) {
        return (::GetWindowLongW(control.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    }

    RecordingParent parent;
    CHaldorView view;
    ComPtr<CVideoPlaceConfig> scene = new CVideoPlaceConfig();
};

// The panel is as wide as its edge line; what lies right of it waits for the layout.
TEST_F(PropsDlgLayoutTest, ThePanelEndsAtTheEdgeLineWhichIsNeverShown) {
    CreatePanel();
    RECT client{};
    Panel().GetClientRect(&client);
    EXPECT_EQ(client.right, TemplateRect(Panel().m_edgeLine).left);
    EXPECT_FALSE(Visible(Panel().m_edgeLine));
}

struct ModeCase {
    UINT mode;
    bool sceneButtons;
    bool goLive;
    bool sceneListButton;
    bool volumeControls;
};

class PropsDlgLayoutModeTest : public PropsDlgLayoutTest,
                               public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PropsDlgLayoutModeTest, EachModeShowsItsControls) {
    const ModeCase& c = GetParam();
    view.m_layoutMode = c.mode;
    CreatePanel();
    CPropsDlg& panel = Panel();
    for (const CButtonSkin& button : panel.m_sceneButtons) {
        EXPECT_EQ(Visible(button), c.sceneButtons);
    }
    EXPECT_EQ(Visible(panel.m_goLiveButton), c.goLive);
    EXPECT_EQ(Visible(panel.m_goLiveListButton), c.goLive);
    EXPECT_EQ(Visible(panel.m_sceneListButton), c.sceneListButton);
    for (const CWnd* control :
         std::vector<const CWnd*>{&panel.m_micVolume, &panel.m_micButton, &panel.m_speakerVolume,
                                  &panel.m_speakerButton, &panel.m_panelSettingsButton}) {
        EXPECT_EQ(Visible(*control), c.volumeControls);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PropsDlgLayoutModeTest,
                         ::testing::Values(ModeCase{0, true, false, false, true},
                                           ModeCase{1, false, true, true, false},
                                           ModeCase{2, true, true, false, true},
                                           ModeCase{7, true, false, false, true}));

// Mode 1: the list reaches the scroll bar's right edge and the Go Live pair ends where the
// transition group ended.
TEST_F(PropsDlgLayoutTest, ModeOneWidensTheListAndRightAlignsGoLive) {
    view.m_layoutMode = 1;
    CreatePanel();
    CPropsDlg& panel = Panel();
    const RECT scrollBar = TemplateRect(panel.m_sceneScrollBar);
    const RECT groupEnd = TemplateRect(panel.m_favTransitionListButton);
    const INT growth = Panel().m_baseSize.cx - Panel().m_initialSize.cx;
    RECT client{};
    panel.GetClientRect(&client);
    const INT shift = client.right - panel.m_baseSize.cx + growth;
    EXPECT_EQ(Placed(panel.m_sourceList).right, scrollBar.right + shift);
    EXPECT_EQ(Placed(panel.m_goLiveListButton).right, groupEnd.right + shift);
    EXPECT_EQ(Placed(panel.m_goLiveButton).right, Placed(panel.m_goLiveListButton).left);
}

// Mode 2: the Go Live pair follows the transition group with the group's own gap, and the
// scene-button columns widen to fill the grown row.
TEST_F(PropsDlgLayoutTest, ModeTwoPutsGoLiveAfterTheTransitionsAndWidensTheColumns) {
    view.m_layoutMode = 2;
    CreatePanel();
    CPropsDlg& panel = Panel();
    const INT gap = TemplateRect(panel.m_favTransitionAddButton).left -
                    TemplateRect(panel.m_transitionListButton).right;
    const RECT favList = Placed(panel.m_favTransitionListButton);
    EXPECT_EQ(Placed(panel.m_goLiveButton).left, favList.right + gap);
    const RECT templateButton = TemplateRect(panel.m_sceneButtons[0]);
    EXPECT_GT(panel.m_baseSize.cx, panel.m_initialSize.cx);
    EXPECT_GT(panel.m_wideButtonWidth, panel.m_narrowButtonWidth);
    EXPECT_GT(panel.m_narrowButtonWidth, templateButton.right - templateButton.left);
    // The three buttons of a row keep equal gaps.
    const RECT b0 = Placed(panel.m_sceneButtons[0]);
    const RECT b1 = Placed(panel.m_sceneButtons[1]);
    const RECT b2 = Placed(panel.m_sceneButtons[2]);
    EXPECT_EQ(b1.left - b0.right, b2.left - b1.right);
    EXPECT_EQ(b0.right - b0.left, b2.right - b2.left);
}

struct PresetCase {
    int presets;       // presets added to the scene; -1: no scene shown
    UINT presetsMode;  // the view's presets flag
    int shownButtons;  // preset buttons shown
};

class PropsDlgPresetLayoutTest : public PropsDlgLayoutTest,
                                 public ::testing::WithParamInterface<PresetCase> {};

// The shown preset buttons end where the fourth one was; without presets the group is gone and
// the scene name takes its room.
TEST_P(PropsDlgPresetLayoutTest, ThePresetButtonsEndWhereTheFourthWas) {
    const PresetCase& c = GetParam();
    view.m_layoutMode = 0;
    view.m_layoutPresetsMode = c.presetsMode;
    if (c.presets < 0) {
        view.m_videoDlg->m_shownScene.Assign(nullptr, 0);
    }
    for (int i = 0; i < c.presets; ++i) {
        ASSERT_EQ(scene->AddPreset(nullptr), S_OK);
    }
    CreatePanel();
    CPropsDlg& panel = Panel();
    int shown = 0;
    for (const CButtonSkin& button : panel.m_presetButtons) {
        shown += Visible(button) ? 1 : 0;
    }
    EXPECT_EQ(shown, c.shownButtons);
    EXPECT_EQ(Visible(panel.m_presetFrame), c.shownButtons > 0);
    EXPECT_EQ(Visible(panel.m_presetListButton), c.shownButtons > 0);
    const RECT edit = Placed(panel.m_sceneNameEdit);
    const RECT templateEdit = TemplateRect(panel.m_sceneNameEdit);
    if (c.shownButtons > 0) {
        const RECT last = Placed(panel.m_presetButtons[c.shownButtons - 1]);
        EXPECT_EQ(last.left, TemplateRect(panel.m_presetButtons[3]).left);
        const RECT first = Placed(panel.m_presetButtons[0]);
        const RECT templateFirst = TemplateRect(panel.m_presetButtons[0]);
        // The scene name grows by the room the hidden buttons leave.
        EXPECT_EQ(edit.right - templateEdit.right, TemplateRect(panel.m_sceneListButton).right -
                                                       templateEdit.right + first.left -
                                                       templateFirst.left);
    } else {
        EXPECT_EQ(edit.right, TemplateRect(panel.m_presetListButton).right);
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, PropsDlgPresetLayoutTest,
                         ::testing::Values(PresetCase{0, 1, 1}, PresetCase{2, 1, 3},
                                           PresetCase{3, 1, 4}, PresetCase{3, 0, 0},
                                           PresetCase{-1, 1, 0}));

// A wider panel carries the anchored controls with its right border and widens the list.
TEST_F(PropsDlgLayoutTest, GrowingThePanelMovesTheAnchoredControls) {
    view.m_layoutMode = 0;
    CreatePanel();
    CPropsDlg& panel = Panel();
    const RECT listBefore = Placed(panel.m_sourceList);
    const RECT transitionBefore = Placed(panel.m_transitionButton);
    const RECT addBefore = Placed(panel.m_addButton);
    RECT client{};
    panel.GetClientRect(&client);
    panel.SetWindowPos(nullptr, 0, 0, client.right + 40, client.bottom + 30,
                       SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Placed(panel.m_sourceList).right, listBefore.right + 40);
    EXPECT_EQ(Placed(panel.m_sourceList).left, listBefore.left);
    EXPECT_EQ(Placed(panel.m_transitionButton).left, transitionBefore.left + 40);
    EXPECT_EQ(Placed(panel.m_transitionButton).top, transitionBefore.top);
    EXPECT_EQ(Placed(panel.m_addButton).left, addBefore.left);
}

// Hiding the scroll bar widens the buttons to reach its right edge; showing it narrows them back.
TEST_F(PropsDlgLayoutTest, TheSceneButtonsWidenWithoutTheScrollBar) {
    view.m_layoutMode = 0;
    CreatePanel();
    CPropsDlg& panel = Panel();
    panel.ShowSceneScrollBar(TRUE);
    const RECT narrow = Placed(panel.m_sceneButtons[2]);
    EXPECT_TRUE(Visible(panel.m_sceneScrollBar));
    panel.ShowSceneScrollBar(FALSE);
    EXPECT_FALSE(Visible(panel.m_sceneScrollBar));
    const RECT wide = Placed(panel.m_sceneButtons[2]);
    EXPECT_EQ(wide.right, Placed(panel.m_sceneScrollBar).right);
    EXPECT_EQ(wide.right - wide.left, panel.m_wideButtonWidth);
    panel.ShowSceneScrollBar(TRUE);
    EXPECT_EQ(Placed(panel.m_sceneButtons[2]).left, narrow.left);
    EXPECT_EQ(Placed(panel.m_sceneButtons[2]).right, narrow.right);
}

// In mode 1 the scene buttons are hidden, so paging never brings the scroll bar back.
TEST_F(PropsDlgLayoutTest, ModeOneKeepsTheScrollBarHidden) {
    view.m_layoutMode = 1;
    CreatePanel();
    Panel().ShowSceneScrollBar(FALSE);
    Panel().ShowSceneScrollBar(TRUE);
    EXPECT_FALSE(Visible(Panel().m_sceneScrollBar));
}

// The light list buttons and dark header buttons paint their own schemes' faces.
TEST_F(PropsDlgLayoutTest, TheLightAndDarkButtonsPaintTheirSchemes) {
    view.m_layoutMode = 0;
    CreatePanel();
    CPropsDlg& panel = Panel();
    panel.ShowWindow(SW_SHOW);
    panel.m_addButton.Invalidate(TRUE);
    panel.m_panelSettingsButton.Invalidate(TRUE);
    const COLORREF lightFace = ButtonSchemeSets(ButtonScheme::kLight)[0].m_face;
    const COLORREF darkFace = ButtonSchemeSets(ButtonScheme::kDark)[0].m_face;
    const dialogs_testing::Shown add(panel.m_addButton.m_hWnd);
    const dialogs_testing::Shown settings(panel.m_panelSettingsButton.m_hWnd);
    EXPECT_EQ(add.At(add.Width() / 2, 2), lightFace);
    EXPECT_EQ(settings.At(settings.Width() / 2, 2), darkFace);
}

}  // namespace
