// The scene panel's skins: the light buttons of the list, the dark buttons of the header, the
// preset buttons and the volume sliders in the main dialog's colours.
#include <initializer_list>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_schemes.h"
#include "scenes/haldor_view.h"

void CPropsDlg::SkinControls() {
    for (CButtonSkin* button : {&m_moveUpButton, &m_moveDownButton}) {
        ApplyButtonScheme(*button, ButtonScheme::kLight);
        button->m_roundCorners = 0;
    }
    for (CButtonSkin* button : {&m_addButton, &m_settingsButton, &m_removeButton}) {
        ApplyButtonScheme(*button, ButtonScheme::kLight);
    }
    m_separator.SetWindowText(u"");
    for (CButtonSkin* button : {&m_micButton, &m_speakerButton, &m_panelSettingsButton,
                                &m_transitionButton, &m_presetListButton, &m_sceneListButton,
                                &m_transitionListButton, &m_favTransitionListButton,
                                &m_goLiveListButton, &m_favTransitionAddButton, &m_goLiveButton}) {
        ApplyButtonScheme(*button, ButtonScheme::kDark);
        button->m_roundCorners = 0;
    }
    m_favTransitionAddButton.m_colours[CButtonSkin::kCheckedHot] =
        m_favTransitionAddButton.m_colours[CButtonSkin::kChecked];
    m_transitionButton.SetWindowText(u"");
    m_transitionButton.m_showPressed = 0;
    m_transitionButton.m_shortenCaption = 1;
    for (CButtonSkin& button : m_presetButtons) {
        ApplyButtonScheme(button, ButtonScheme::kPreset);
        button.m_roundCorners = 1;
    }
    m_presetFrame.m_colours[CButtonSkin::kDisabled] = ButtonColours{0xFFFFFF, 0x666666, 0};
    m_presetFrame.m_roundCorners = 0;
    m_presetFrame.Invalidate(TRUE);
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
}
