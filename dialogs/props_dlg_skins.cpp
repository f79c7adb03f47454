// The scene panel's skins: the light buttons of the list, the dark buttons of the header, the
// preset buttons, the volume sliders in the main dialog's colours, and the program's icons on the
// buttons that show pictures instead of captions.
#include <initializer_list>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_schemes.h"
#include "platform/picture/icon_resources.h"
#include "scenes/haldor_view.h"

namespace {

// A button that shows icons instead of its caption, and the program's icons of its states
// (0: the state keeps the normal icon).
struct IconButton {
    CButtonSkin CPropsDlg::*button;
    WORD normal;
    WORD checked;
    WORD disabled;
};

constexpr WORD kDropDownArrow = 195;

constexpr IconButton kIconButtons[] = {
    {&CPropsDlg::m_moveUpButton, 172, 0, 170},
    {&CPropsDlg::m_moveDownButton, 171, 0, 173},
    {&CPropsDlg::m_micButton, 175, 174, 0},
    {&CPropsDlg::m_speakerButton, 177, 176, 0},
    {&CPropsDlg::m_panelSettingsButton, 186, 186, 0},
    {&CPropsDlg::m_presetListButton, kDropDownArrow, kDropDownArrow, 0},
    {&CPropsDlg::m_sceneListButton, kDropDownArrow, kDropDownArrow, 0},
    {&CPropsDlg::m_transitionListButton, kDropDownArrow, kDropDownArrow, 0},
    {&CPropsDlg::m_favTransitionListButton, kDropDownArrow, kDropDownArrow, 0},
    {&CPropsDlg::m_goLiveListButton, kDropDownArrow, kDropDownArrow, 0},
    {&CPropsDlg::m_favTransitionAddButton, 196, 197, 0},
};

}  // namespace

CPropsDlg::~CPropsDlg() {
    DestroyButtonIcons();
}

void CPropsDlg::DestroyButtonIcons() {
    for (HICON icon : m_buttonIcons) {
        DestroyIcon(icon);
    }
    m_buttonIcons.clear();
}

void CPropsDlg::SetButtonIcons() {
    DestroyButtonIcons();
    const auto load = [this](WORD id) -> HICON {
        if (id == 0) {
            return nullptr;
        }
        HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(id));
        if (icon != nullptr) {
            m_buttonIcons.push_back(icon);
        }
        return icon;
    };
    for (const IconButton& entry : kIconButtons) {
        CButtonSkin& button = this->*entry.button;
        button.SetIcon(load(entry.normal));
        button.SetCheckedIcon(load(entry.checked));
        button.SetDisabledIcon(load(entry.disabled));
        button.ModifyStyle(0, BS_ICON);
        button.SetWindowText(u"");
    }
}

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
    SetButtonIcons();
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
