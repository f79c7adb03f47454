// How the control dialog looks: dark colours for its body, bars and lines, two colour sets for
// its skinned buttons, icons in place of the icon buttons' captions, icons over the sliders, and
// sliders without focus rectangles.
#include "devices/control_dlg.h"

#include "platform/controls/button_messages.h"
#include "platform/controls/common_notifications.h"
#include "platform/controls/controls.h"
#include "platform/controls/icons.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/picture/icon_resources.h"
#include "platform/ui/dialog_manager.h"
#include "platform/ui/window_functions.h"

namespace control_dlg_look {

namespace ids = control_dlg_ids;

constexpr COLORREF kBackground = 0x595959;
constexpr COLORREF kStaticText = 0xE6E6E6;
constexpr COLORREF kTopBarColour = 0x333333;
constexpr COLORREF kLineAboveBar = 0x1A1A1A;
constexpr COLORREF kLineBelowBar = 0x727272;

constexpr int kTopBarId = 1061;
constexpr int kLineAboveId = 1062;
constexpr int kLineBelowId = 1063;

// The sets by CButtonSkin index: normal, hot, checked, checked-hot, disabled, alternate,
// alternate-hot. The playback and mute buttons sit on the top bar and take its colour.
constexpr ButtonColours kPlaybackColours[CButtonSkin::kColourSetCount] = {
    {0x333333, 0x333333, 0xE6E6E6}, {0x4D4D4D, 0x4D4D4D, 0xFFFFFF}, {0x1A1A1A, 0x1A1A1A, 0xE6E6E6},
    {0x262626, 0x262626, 0xFFFFFF}, {0x333333, 0x333333, 0x808080}, {0x1A1A1A, 0x1A1A1A, 0xE6E6E6},
    {0x262626, 0x262626, 0xFFFFFF},
};
constexpr ButtonColours kBodyColours[CButtonSkin::kColourSetCount] = {
    {0x595959, 0x404040, 0xE6E6E6}, {0x6E6E6E, 0x404040, 0xFFFFFF}, {0x333333, 0x1A1A1A, 0xE6E6E6},
    {0x404040, 0x1A1A1A, 0xFFFFFF}, {0x595959, 0x595959, 0x8C8C8C}, {0x333333, 0x1A1A1A, 0xE6E6E6},
    {0x404040, 0x1A1A1A, 0xFFFFFF},
};

// The icon buttons, with their icon and the icon they show disabled (0 for none).
struct IconButton {
    CButtonSkin CControlDlg::*button;
    WORD icon;
    WORD disabledIcon;
    bool onTopBar;
};
constexpr IconButton kIconButtons[] = {
    {&CControlDlg::m_mute, 137, 166, true},      {&CControlDlg::m_unmute, 157, 163, true},
    {&CControlDlg::m_play, 134, 165, true},      {&CControlDlg::m_pause, 135, 164, true},
    {&CControlDlg::m_stop, 136, 167, true},      {&CControlDlg::m_lockMove, 138, 0, false},
    {&CControlDlg::m_keepAspect, 139, 0, false}, {&CControlDlg::m_raise, 140, 0, false},
    {&CControlDlg::m_lower, 141, 0, false},
};

// The icons over the five colour sliders and the three chroma sliders.
struct SliderLabel {
    int id;
    WORD icon;
};
constexpr SliderLabel kSliderLabels[] = {
    {1027, 142}, {1028, 143}, {1029, 144}, {1030, 145},
    {1035, 147}, {1037, 144}, {1042, 156}, {1040, 142},
};

constexpr int kSliderIds[] = {
    ids::kPosition,  ids::kBrightness,  ids::kContrast,
    ids::kHue,       ids::kSaturation,  ids::kOpacity,
    ids::kChromaHue, ids::kChromaRange, ids::kChromaBrightness,
};

bool IsSlider(UINT_PTR id) {
    for (const int slider : kSliderIds) {
        if (static_cast<UINT_PTR>(slider) == id) {
            return true;
        }
    }
    return false;
}

void SetColours(CButtonSkin& button, const ButtonColours (&colours)[CButtonSkin::kColourSetCount]) {
    for (int set = 0; set < CButtonSkin::kColourSetCount; ++set) {
        button.m_colours[set] = colours[set];
    }
}

}  // namespace control_dlg_look

HICON CControlDlg::LoadDialogIcon(WORD resource) {
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(resource));
    if (icon != nullptr) {
        m_icons.push_back(icon);
    }
    return icon;
}

void CControlDlg::ApplyLook() {
    using namespace control_dlg_look;
    for (const IconButton& entry : kIconButtons) {
        CButtonSkin& button = this->*entry.button;
        SetColours(button, entry.onTopBar ? kPlaybackColours : kBodyColours);
        button.SetIcon(LoadDialogIcon(entry.icon));
        if (entry.disabledIcon != 0) {
            button.SetDisabledIcon(LoadDialogIcon(entry.disabledIcon));
        }
        button.ModifyStyle(0, BS_ICON);
        button.SetWindowText(u"");
    }
    SetColours(m_sync, kBodyColours);
    SetColours(m_configure, kBodyColours);
    for (const SliderLabel& label : kSliderLabels) {
        if (HWND control = ::GetDlgItem(GetSafeHwnd(), label.id)) {
            SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadDialogIcon(label.icon)),
                         0);
        }
    }
}

HBRUSH CControlDlg::Brush(COLORREF colour) {
    HBRUSH& brush = m_brushes[colour];
    if (brush == nullptr) {
        brush = CreateSolidBrush(colour);
    }
    return brush;
}

HBRUSH CControlDlg::ControlBrush(HWND control, HDC dc) {
    using namespace control_dlg_look;
    COLORREF colour = kBackground;
    switch (control == GetSafeHwnd() ? 0 : ::GetDlgCtrlID(control)) {
        case kTopBarId:
        case ids::kPosition:
        case ids::kVolume:
        case ids::kMute:
        case ids::kUnmute:
        case ids::kPlay:
        case ids::kPause:
        case ids::kStop:
            colour = kTopBarColour;
            break;
        case kLineAboveId:
            colour = kLineAboveBar;
            break;
        case kLineBelowId:
            colour = kLineBelowBar;
            break;
        default:
            break;
    }
    SetTextColor(dc, kStaticText);
    SetBkColor(dc, colour);
    return Brush(colour);
}

bool CControlDlg::OnSliderCustomDraw(NMHDR* header, LRESULT* result) {
    if (header == nullptr || header->code != NM_CUSTOMDRAW ||
        !control_dlg_look::IsSlider(header->idFrom)) {
        return false;
    }
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        draw->uItemState &= ~CDIS_FOCUS;
    }
    *result = CDRF_DODEFAULT;
    return true;
}
