#include <gtest/gtest.h>

#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "dialogs/props_dlg.h"
#include "platform/controls/controls_testing.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/mfc_test_support.h"

namespace {

using dialogs_testing::RecordingParent;
using haldor::mfc::testing::MfcTest;
namespace ids = props_dlg_ids;

class PropsDlgWindowTest : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(parent.Make());
        RegisterPropsDialogTemplate();
        ASSERT_TRUE(panel.Create(kPropsDlgTemplate, &parent));
    }

    RecordingParent parent;
    CPropsDlg panel;
};

// Whoever sets control texts by id reaches the very control the template made under that id.
TEST_F(PropsDlgWindowTest, EveryControlThatTakesATooltipIsListedUnderItsOwnId) {
    std::vector<int> expected(std::begin(ids::kSceneButtons), std::end(ids::kSceneButtons));
    expected.insert(expected.end(), std::begin(ids::kPresetButtons), std::end(ids::kPresetButtons));
    for (const int id : {ids::kMoveUpButton,
                         ids::kMoveDownButton,
                         ids::kAddButton,
                         ids::kSettingsButton,
                         ids::kRemoveButton,
                         ids::kSceneListButton,
                         ids::kPresetListButton,
                         ids::kMicVolume,
                         ids::kMicButton,
                         ids::kSpeakerVolume,
                         ids::kSpeakerButton,
                         ids::kPanelSettingsButton,
                         ids::kTransitionButton,
                         ids::kTransitionListButton,
                         ids::kFavTransitionAddButton,
                         ids::kFavTransitionListButton,
                         ids::kGoLiveButton,
                         ids::kGoLiveListButton,
                         ids::kTransitionLabel,
                         ids::kSceneLabel}) {
        expected.push_back(id);
    }
    EXPECT_EQ(panel.m_toolTipControls.size(), expected.size());
    for (const int id : expected) {
        SCOPED_TRACE(id);
        const auto entry = panel.m_toolTipControls.find(id);
        ASSERT_NE(entry, panel.m_toolTipControls.end());
        const HWND control = ::GetDlgItem(panel.m_hWnd, id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(entry->second->GetHwnd(), control);
    }
    // The labels take no tooltip.
    CToolTipCtrl* tooltip = &panel.m_toolTip;
    EXPECT_EQ(panel.m_toolTipControls.at(ids::kSceneLabel)->SetToolTip(tooltip, u"Scene"), 0);
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(tooltip->m_hWnd, state));
    EXPECT_TRUE(state.tools.empty());
}

TEST_F(PropsDlgWindowTest, ThePanelsTooltipIsQuickActiveAndWide) {
    ASSERT_NE(panel.m_toolTip.m_hWnd, nullptr);
    haldor::controls::testing::TooltipState state;
    ASSERT_TRUE(haldor::controls::testing::ReadTooltip(panel.m_toolTip.m_hWnd, state));
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.initialDelay, 400);
    EXPECT_EQ(state.reshowDelay, 400);
    EXPECT_EQ(state.maxTipWidth, 600);
}

// The capture switches and the scene buttons toggle themselves; the favourite button only
// shows a state its handler sets.
TEST_F(PropsDlgWindowTest, TheSwitchesAreSkinnedCheckButtons) {
    for (CButtonSkin* button : {&panel.m_micButton, &panel.m_speakerButton,
                                &panel.m_sceneButtons[0], &panel.m_sceneButtons[11]}) {
        EXPECT_EQ(button->m_checkMode, 1);
        EXPECT_EQ(button->m_autoToggle, 1);
    }
    EXPECT_EQ(panel.m_favTransitionAddButton.m_checkMode, 1);
    EXPECT_EQ(panel.m_favTransitionAddButton.m_autoToggle, 0);
    EXPECT_EQ(panel.m_goLiveButton.m_checkMode, 0);
    EXPECT_EQ(panel.m_sceneButtons[5].m_keepDoubleClicks, 1);
    EXPECT_EQ(panel.m_micButton.m_keepDoubleClicks, 0);
    EXPECT_EQ(panel.m_micVolume.GetStyle() & 0x1F, SS_OWNERDRAW);
    EXPECT_EQ(panel.m_speakerVolume.GetStyle() & 0x1F, SS_OWNERDRAW);
}

TEST_F(PropsDlgWindowTest, TheTemplateHidesTheEdgeLineAndThePresetButtons) {
    for (const int id : {ids::kEdgeLine, ids::kPresetButtons[0], ids::kPresetButtons[3]}) {
        EXPECT_EQ(GetWindowLongW(::GetDlgItem(panel.m_hWnd, id), GWL_STYLE) & WS_VISIBLE, 0) << id;
    }
    const HWND list = ::GetDlgItem(panel.m_hWnd, ids::kSourceList);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

}  // namespace
