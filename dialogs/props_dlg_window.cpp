// The scene panel as a window: its controls bound to their members, the volume sliders in the
// skin's colours and the tooltip control its controls register in.
#include <algorithm>
#include <iterator>
#include <utility>

#include "app/main_dialog.h"
#include "dialogs/dialog_tool_tip.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_schemes.h"
#include "items/item_creation.h"
#include "platform/controls/common_notifications.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/data_exchange.h"
#include "platform/ui/cursors.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_position.h"
#include "scenes/haldor_view.h"

namespace {

namespace props_ids = props_dlg_ids;

constexpr int kToolTipMaxWidth = 600;
constexpr COLORREF kSeparatorColour = 0x666666;
constexpr const WCHAR* kAddButtonOrigin = u"user_add";
// The row images at 96 DPI.
constexpr int kRowIconDpi = 96;
constexpr int kRowIconWidth = 20;
constexpr int kRowIconHeight = 16;

// The brushes every panel of the process paints with, made on first use; never deleted, as the
// panels of any dialog may paint with them until the process ends.
HBRUSH SeparatorBrush() {
    static const HBRUSH brush = CreateSolidBrush(kSeparatorColour);
    return brush;
}

HBRUSH LightFaceBrush() {
    // The face of the light buttons in their normal look.
    static const HBRUSH brush = CreateSolidBrush(ButtonSchemeSets(ButtonScheme::kLight)[0].m_face);
    return brush;
}

}  // namespace

void CPropsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, props_ids::kSourceList, m_sourceList);
    DDX_Control(dx, props_ids::kSceneLabel, m_sceneLabelStatic);
    DDX_Control(dx, props_ids::kTransitionLabel, m_transitionLabelStatic);
    DDX_Control(dx, props_ids::kListBar, m_listBar);
    DDX_Control(dx, props_ids::kSeparator, m_separator);
    DDX_Control(dx, props_ids::kEdgeLine, m_edgeLine);
    DDX_Control(dx, props_ids::kSceneNameEdit, m_sceneNameEdit);
    DDX_Control(dx, props_ids::kSceneScrollBar, m_sceneScrollBar);
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        DDX_Control(dx, props_ids::kSceneButtons[k], m_sceneButtons[k]);
    }
    DDX_Control(dx, props_ids::kMoveUpButton, m_moveUpButton);
    DDX_Control(dx, props_ids::kMoveDownButton, m_moveDownButton);
    DDX_Control(dx, props_ids::kAddButton, m_addButton);
    DDX_Control(dx, props_ids::kSettingsButton, m_settingsButton);
    DDX_Control(dx, props_ids::kRemoveButton, m_removeButton);
    DDX_Control(dx, props_ids::kSceneListButton, m_sceneListButton);
    DDX_Control(dx, props_ids::kPresetFrame, m_presetFrame);
    for (int k = 0; k < 4; ++k) {
        DDX_Control(dx, props_ids::kPresetButtons[k], m_presetButtons[k]);
    }
    DDX_Control(dx, props_ids::kPresetListButton, m_presetListButton);
    DDX_Control(dx, props_ids::kMicVolume, m_micVolume);
    DDX_Control(dx, props_ids::kMicButton, m_micButton);
    DDX_Control(dx, props_ids::kSpeakerVolume, m_speakerVolume);
    DDX_Control(dx, props_ids::kSpeakerButton, m_speakerButton);
    DDX_Control(dx, props_ids::kPanelSettingsButton, m_panelSettingsButton);
    DDX_Control(dx, props_ids::kTransitionButton, m_transitionButton);
    DDX_Control(dx, props_ids::kTransitionListButton, m_transitionListButton);
    DDX_Control(dx, props_ids::kFavTransitionAddButton, m_favTransitionAddButton);
    DDX_Control(dx, props_ids::kFavTransitionListButton, m_favTransitionListButton);
    DDX_Control(dx, props_ids::kGoLiveButton, m_goLiveButton);
    DDX_Control(dx, props_ids::kGoLiveListButton, m_goLiveListButton);
}

BOOL CPropsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The panel ends at the edge line: the controls right of it wait for the layout to move
    // them in.
    RECT edge{};
    m_edgeLine.GetWindowRect(&edge);
    ScreenToClient(&edge);
    RECT client{};
    GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, edge.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (CButtonSkin& button : m_sceneButtons) {
        button.m_keepDoubleClicks = 1;
        button.m_hoverCallback = this;
    }
    for (CButtonSkin& button : m_presetButtons) {
        button.m_hoverCallback = this;
    }
    // No header: the captions only name the columns. The row images go in the first column and
    // the Lock and Visible columns.
    m_sourceList.ModifyStyle(0, LVS_SHAREIMAGELISTS);
    m_sourceList.SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    m_sourceList.InsertColumn(0, u"Pathname (Group)", LVCFMT_IMAGE, -1, 0);
    m_sourceList.InsertColumn(1, u"Pathname (No group)", LVCFMT_LEFT, 0, 1);
    m_sourceList.InsertColumn(2, u"Lock", LVCFMT_IMAGE | LVCFMT_CENTER, 16, 2);
    m_sourceList.InsertColumn(3, u"Visible", LVCFMT_IMAGE | LVCFMT_CENTER, 16, 3);
    const UINT windowDpi = GetDpiForWindow(m_hWnd);
    const int dpi = windowDpi != 0 ? static_cast<int>(windowDpi) : kRowIconDpi;
    SetRowIconSize(dpi * kRowIconWidth / kRowIconDpi, dpi * kRowIconHeight / kRowIconDpi);
    // The list bar and the preset frame lie behind the buttons drawn on them, so that the
    // pointer reaches the buttons.
    for (const HWND backdrop : {m_listBar.m_hWnd, m_presetFrame.m_hWnd}) {
        ::SetWindowPos(backdrop, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    RegisterToolTipControls();
    SkinControls();
    RecordTemplateLayout();
    LayoutControls();
    if (haldor::CreateDialogToolTip(m_toolTip, *this)) {
        m_toolTip.SetMaxTipWidth(kToolTipMaxWidth);
    }
    return TRUE;
}

void CPropsDlg::RecordTemplateLayout() {
    RECT window{};
    GetWindowRect(&window);
    m_initialSize = SIZE{window.right - window.left, window.bottom - window.top};
    m_templateLayout.clear();
    ::EnumChildWindows(
        m_hWnd,
        [](HWND child, LPARAM self) {
            CPropsDlg& panel = *reinterpret_cast<CPropsDlg*>(self);
            RECT place{};
            ::GetWindowRect(child, &place);
            panel.ScreenToClient(&place);
            panel.m_templateLayout[child].rect = place;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    m_templateLayout[m_edgeLine.m_hWnd].visible = 0;
}

LRESULT CPropsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        ApplyLayout(LOWORD(lParam), HIWORD(lParam));
        Invalidate(TRUE);
        return result;
    }
    if (message == WM_COMMAND && OnPanelCommand(LOWORD(wParam), HIWORD(wParam))) {
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == props_ids::kAddButton &&
        HIWORD(wParam) == BN_CLICKED) {
        ShowAddMenu(InteractiveAddRequest(kAddButtonOrigin));
        return 0;
    }
    if (message == WM_DPICHANGED) {
        // Both halves carry the new DPI; the row images are wide by the one, high by the other.
        SetRowIconSize(LOWORD(wParam) * kRowIconWidth / kRowIconDpi,
                       HIWORD(wParam) * kRowIconHeight / kRowIconDpi);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == props_ids::kSceneNameEdit) {
        if (HIWORD(wParam) == EN_CHANGE) {
            OnSceneNameChange();
        } else if (HIWORD(wParam) == EN_KILLFOCUS && m_view != nullptr &&
                   m_view->m_owner != nullptr) {
            m_view->m_owner->UpdateSceneConfig();
        }
        return 0;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        return reinterpret_cast<LRESULT>(ControlColour(message, wParam, lParam));
    }
    if (message == WM_HSCROLL && LOWORD(wParam) == SB_THUMBTRACK && m_view != nullptr &&
        m_view->m_owner != nullptr) {
        const auto position = static_cast<SHORT>(HIWORD(wParam));
        const auto slider = reinterpret_cast<HWND>(lParam);
        if (slider == m_micVolume.m_hWnd) {
            m_view->m_owner->SetMicVolume(position, m_view->m_number);
        } else if (slider == m_speakerVolume.m_hWnd) {
            m_view->m_owner->SetSpeakersVolume(position, m_view->m_number);
        }
    }
    if (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) {
        RelayMouseToToolTip(message, wParam, lParam);
    }
    if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == m_sceneScrollBar.m_hWnd) {
        OnSceneScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPropsDlg::RegisterToolTipControls() {
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        m_toolTipControls[props_ids::kSceneButtons[k]] = &m_sceneButtons[k];
    }
    for (int k = 0; k < 4; ++k) {
        m_toolTipControls[props_ids::kPresetButtons[k]] = &m_presetButtons[k];
    }
    const std::pair<int, IToolTipCtrl*> controls[] = {
        {props_ids::kMoveUpButton, &m_moveUpButton},
        {props_ids::kMoveDownButton, &m_moveDownButton},
        {props_ids::kAddButton, &m_addButton},
        {props_ids::kSettingsButton, &m_settingsButton},
        {props_ids::kRemoveButton, &m_removeButton},
        {props_ids::kSceneListButton, &m_sceneListButton},
        {props_ids::kPresetListButton, &m_presetListButton},
        {props_ids::kMicVolume, &m_micVolume},
        {props_ids::kMicButton, &m_micButton},
        {props_ids::kSpeakerVolume, &m_speakerVolume},
        {props_ids::kSpeakerButton, &m_speakerButton},
        {props_ids::kPanelSettingsButton, &m_panelSettingsButton},
        {props_ids::kTransitionButton, &m_transitionButton},
        {props_ids::kTransitionListButton, &m_transitionListButton},
        {props_ids::kFavTransitionAddButton, &m_favTransitionAddButton},
        {props_ids::kFavTransitionListButton, &m_favTransitionListButton},
        {props_ids::kGoLiveButton, &m_goLiveButton},
        {props_ids::kGoLiveListButton, &m_goLiveListButton},
    };
    for (const auto& [id, control] : controls) {
        m_toolTipControls[id] = control;
    }
    m_transitionLabelTip.m_wrappedWindow = m_transitionLabelStatic.m_hWnd;
    m_sceneLabelTip.m_wrappedWindow = m_sceneLabelStatic.m_hWnd;
    m_toolTipControls[props_ids::kTransitionLabel] = &m_transitionLabelTip;
    m_toolTipControls[props_ids::kSceneLabel] = &m_sceneLabelTip;
}

HBRUSH CPropsDlg::ControlColour(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto control = reinterpret_cast<HWND>(lParam);
    if (control == m_separator.m_hWnd) {
        return SeparatorBrush();
    }
    const HWND light[] = {m_listBar.m_hWnd,        m_moveUpButton.m_hWnd, m_moveDownButton.m_hWnd,
                          m_settingsButton.m_hWnd, m_addButton.m_hWnd,    m_removeButton.m_hWnd};
    if (std::find(std::begin(light), std::end(light), control) != std::end(light)) {
        return LightFaceBrush();
    }
    const auto brush = reinterpret_cast<HBRUSH>(CDialog::WindowProc(message, wParam, lParam));
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        return brush;
    }
    return owner->SkinCtlColor(brush, CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                               CWnd::FromHandle(control), message - WM_CTLCOLORMSGBOX);
}

void CPropsDlg::RelayMouseToToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_toolTip.m_hWnd != nullptr) {
        MSG relayed{m_hWnd, message, wParam, lParam, 0, {}};
        m_toolTip.RelayEvent(&relayed);
    }
    if (message == WM_MOUSELEAVE) {
        m_mouseTracked = 0;
    } else if (m_mouseTracked == 0) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_mouseTracked = TrackMouseEvent(&track) ? 1 : 0;
    }
}
