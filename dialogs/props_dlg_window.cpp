// The scene panel as a window: its controls bound to their members, the volume sliders in the
// skin's colours and the tooltip control its controls register in.
#include <utility>

#include "app/main_dialog.h"
#include "dialogs/dialog_tool_tip.h"
#include "dialogs/props_dlg.h"
#include "platform/mfc/data_exchange.h"
#include "scenes/haldor_view.h"

namespace {

namespace ids = props_dlg_ids;

constexpr int kToolTipMaxWidth = 600;

}  // namespace

void CPropsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, ids::kSourceList, m_sourceList);
    DDX_Control(dx, ids::kSceneLabel, m_sceneLabelStatic);
    DDX_Control(dx, ids::kTransitionLabel, m_transitionLabelStatic);
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        DDX_Control(dx, ids::kSceneButtons[k], m_sceneButtons[k]);
    }
    DDX_Control(dx, ids::kMoveUpButton, m_moveUpButton);
    DDX_Control(dx, ids::kMoveDownButton, m_moveDownButton);
    DDX_Control(dx, ids::kAddButton, m_addButton);
    DDX_Control(dx, ids::kSettingsButton, m_settingsButton);
    DDX_Control(dx, ids::kRemoveButton, m_removeButton);
    DDX_Control(dx, ids::kSceneListButton, m_sceneListButton);
    DDX_Control(dx, ids::kPresetFrame, m_presetFrame);
    for (int k = 0; k < 4; ++k) {
        DDX_Control(dx, ids::kPresetButtons[k], m_presetButtons[k]);
    }
    DDX_Control(dx, ids::kPresetListButton, m_presetListButton);
    DDX_Control(dx, ids::kMicVolume, m_micVolume);
    DDX_Control(dx, ids::kMicButton, m_micButton);
    DDX_Control(dx, ids::kSpeakerVolume, m_speakerVolume);
    DDX_Control(dx, ids::kSpeakerButton, m_speakerButton);
    DDX_Control(dx, ids::kPanelSettingsButton, m_panelSettingsButton);
    DDX_Control(dx, ids::kTransitionButton, m_transitionButton);
    DDX_Control(dx, ids::kTransitionListButton, m_transitionListButton);
    DDX_Control(dx, ids::kFavTransitionAddButton, m_favTransitionAddButton);
    DDX_Control(dx, ids::kFavTransitionListButton, m_favTransitionListButton);
    DDX_Control(dx, ids::kGoLiveButton, m_goLiveButton);
    DDX_Control(dx, ids::kGoLiveListButton, m_goLiveListButton);
}

BOOL CPropsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (CButtonSkin& button : m_sceneButtons) {
        button.m_keepDoubleClicks = 1;
    }
    // No header: the captions only name the columns. The row images go in the first column and
    // the Lock and Visible columns.
    m_sourceList.ModifyStyle(0, LVS_SHAREIMAGELISTS);
    m_sourceList.SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    m_sourceList.InsertColumn(0, u"Pathname (Group)", LVCFMT_IMAGE, -1, 0);
    m_sourceList.InsertColumn(1, u"Pathname (No group)", LVCFMT_LEFT, 0, 1);
    m_sourceList.InsertColumn(2, u"Lock", LVCFMT_IMAGE | LVCFMT_CENTER, 16, 2);
    m_sourceList.InsertColumn(3, u"Visible", LVCFMT_IMAGE | LVCFMT_CENTER, 16, 3);
    RegisterToolTipControls();
    // The skin of the dialog that owns the view; the sliders keep their own colours without one.
    if (m_view != nullptr && m_view->m_owner != nullptr) {
        const CHaldorDlg::SkinColours& skin = m_view->m_owner->m_skinColours;
        for (CSliderVol* slider : {&m_micVolume, &m_speakerVolume}) {
            slider->m_restColour = skin.volumeChannel;
            slider->m_fillColour = skin.volumeSelected;
            slider->m_markFillColour = skin.volumeSelectedAmp;
            slider->m_meterBackColour = skin.volumeMeterChannel;
            slider->m_meterLineColour = skin.volumeMeterAmp;
        }
    }
    if (haldor::CreateDialogToolTip(m_toolTip, *this)) {
        m_toolTip.SetMaxTipWidth(kToolTipMaxWidth);
    }
    return TRUE;
}

void CPropsDlg::RegisterToolTipControls() {
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        m_toolTipControls[ids::kSceneButtons[k]] = &m_sceneButtons[k];
    }
    for (int k = 0; k < 4; ++k) {
        m_toolTipControls[ids::kPresetButtons[k]] = &m_presetButtons[k];
    }
    const std::pair<int, IToolTipCtrl*> controls[] = {
        {ids::kMoveUpButton, &m_moveUpButton},
        {ids::kMoveDownButton, &m_moveDownButton},
        {ids::kAddButton, &m_addButton},
        {ids::kSettingsButton, &m_settingsButton},
        {ids::kRemoveButton, &m_removeButton},
        {ids::kSceneListButton, &m_sceneListButton},
        {ids::kPresetListButton, &m_presetListButton},
        {ids::kMicVolume, &m_micVolume},
        {ids::kMicButton, &m_micButton},
        {ids::kSpeakerVolume, &m_speakerVolume},
        {ids::kSpeakerButton, &m_speakerButton},
        {ids::kPanelSettingsButton, &m_panelSettingsButton},
        {ids::kTransitionButton, &m_transitionButton},
        {ids::kTransitionListButton, &m_transitionListButton},
        {ids::kFavTransitionAddButton, &m_favTransitionAddButton},
        {ids::kFavTransitionListButton, &m_favTransitionListButton},
        {ids::kGoLiveButton, &m_goLiveButton},
        {ids::kGoLiveListButton, &m_goLiveListButton},
    };
    for (const auto& [id, control] : controls) {
        m_toolTipControls[id] = control;
    }
    m_transitionLabelTip.m_wrappedWindow = m_transitionLabelStatic.m_hWnd;
    m_sceneLabelTip.m_wrappedWindow = m_sceneLabelStatic.m_hWnd;
    m_toolTipControls[ids::kTransitionLabel] = &m_transitionLabelTip;
    m_toolTipControls[ids::kSceneLabel] = &m_sceneLabelTip;
}
