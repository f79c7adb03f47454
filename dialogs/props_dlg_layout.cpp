// The scene panel's layout: where each control goes for the view's layout mode and preset count,
// which edges follow the panel's growth, and the two widths of the scene buttons.
#include <algorithm>
#include <initializer_list>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_schemes.h"
#include "dialogs/scene_button_colours.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace props_layout {

INT RectWidth(const RECT& rect) {
    return rect.right - rect.left;
}

void MoveBy(RECT& rect, INT dx) {
    rect.left += dx;
    rect.right += dx;
}

// Moves the rectangle so that its right edge lies at `right`.
void MoveRightTo(RECT& rect, INT right) {
    MoveBy(rect, right - rect.right);
}

// The working layout during one layout pass, addressed by control.
class LayoutEditor {
public:
    explicit LayoutEditor(std::map<HWND, ControlRect>& layout) : m_layout(layout) {}

    ControlRect& operator[](const CWnd& control) { return m_layout[control.m_hWnd]; }
    RECT& R(const CWnd& control) { return (*this)[control].rect; }
    void Move(std::initializer_list<const CWnd*> controls, INT dx) {
        for (const CWnd* control : controls) {
            MoveBy(R(*control), dx);
        }
    }
    void Hide(std::initializer_list<const CWnd*> controls) {
        for (const CWnd* control : controls) {
            (*this)[*control].visible = 0;
        }
    }

private:
    std::map<HWND, ControlRect>& m_layout;
};

}  // namespace props_layout

using props_layout::LayoutEditor;
using props_layout::MoveBy;
using props_layout::MoveRightTo;
using props_layout::RectWidth;

void CPropsDlg::LayoutControls() {
    if (m_hWnd == nullptr) {
        return;
    }
    m_baseSize = m_initialSize;
    m_preferredSize = m_initialSize;
    m_layout = m_templateLayout;
    LayoutEditor layout(m_layout);
    const UINT mode = m_view != nullptr ? m_view->m_layoutMode : 1;
    if (mode == 2) {
        // The Go Live pair follows the transition group with the gap the group has inside.
        const INT dx =
            (layout.R(m_favTransitionListButton).right - layout.R(m_goLiveButton).left) +
            (layout.R(m_favTransitionAddButton).left - layout.R(m_transitionListButton).right);
        layout.Move({&m_goLiveListButton, &m_goLiveButton}, dx);
        const INT grow =
            layout.R(m_goLiveListButton).right - layout.R(m_favTransitionListButton).right;
        layout.Move({&m_sceneScrollBar}, grow);
        // The three columns widen to fill the grown row.
        const RECT b0 = layout.R(m_sceneButtons[0]);
        const RECT b1 = layout.R(m_sceneButtons[1]);
        const RECT b2 = layout.R(m_sceneButtons[2]);
        const INT w = RectWidth(b0);
        const INT wide = ((b0.right - b1.left) * 2 - b0.left + b2.right + grow) / 3;
        for (INT i = 0; i < kSceneButtonCount; ++i) {
            RECT& r = layout.R(m_sceneButtons[i]);
            r.left += (i % kSceneButtonColumns) * (wide - w);
            r.right = r.left + wide;
        }
        m_baseSize.cx += grow;
        m_preferredSize.cx += grow;
        layout.Hide({&m_sceneListButton});
        layout.R(m_sceneNameEdit).right = layout.R(m_sceneListButton).right;
    } else if (mode == 1) {
        layout.Hide({&m_sceneScrollBar});
        for (CButtonSkin& button : m_sceneButtons) {
            layout.Hide({&button});
        }
        const INT dx = layout.R(m_sceneScrollBar).right - layout.R(m_sourceList).right;
        layout.R(m_sourceList).right += dx;
        layout.R(m_listBar).right += dx;
        layout.Move({&m_moveUpButton, &m_moveDownButton}, dx);
        const INT gap =
            layout.R(m_favTransitionAddButton).left - layout.R(m_transitionListButton).right;
        const INT groupEnd = layout.R(m_favTransitionListButton).right;
        MoveRightTo(layout.R(m_goLiveListButton), groupEnd);
        MoveRightTo(layout.R(m_goLiveButton), layout.R(m_goLiveListButton).left);
        const INT goLiveLeft = layout.R(m_goLiveButton).left;
        layout.Move({&m_favTransitionListButton, &m_favTransitionAddButton, &m_transitionListButton,
                     &m_transitionButton, &m_transitionLabelStatic},
                    goLiveLeft - groupEnd - 2 * gap);
        const INT labelLeft = layout.R(m_transitionLabelStatic).left;
        layout.Move({&m_presetListButton, &m_presetFrame, &m_presetButtons[0], &m_presetButtons[1],
                     &m_presetButtons[2], &m_presetButtons[3], &m_sceneListButton},
                    labelLeft - 2 * gap - layout.R(m_presetListButton).right);
        const INT listButtonLeft = layout.R(m_sceneListButton).left;
        m_preferredSize.cx += layout.R(m_sceneNameEdit).right - listButtonLeft;
        m_preferredSize.cx += RectWidth(layout.R(m_sceneListButton));
        layout.R(m_sceneNameEdit).right = listButtonLeft;
        layout.Hide({&m_separator, &m_micVolume, &m_micButton, &m_speakerVolume, &m_speakerButton,
                     &m_panelSettingsButton});
    } else {
        layout.Hide({&m_goLiveButton, &m_goLiveListButton, &m_sceneListButton});
        layout.R(m_sceneNameEdit).right = layout.R(m_sceneListButton).right;
    }

    // The shown preset buttons end where the fourth one was; without presets the whole group
    // goes and the scene name takes its room.
    const CVideoPlaceConfig* scene = m_view != nullptr ? m_view->ShownScene() : nullptr;
    INT dx = 0;
    if (scene != nullptr && m_view->m_layoutPresetsMode != 0) {
        const INT shown = std::clamp(scene->GetPresetChoiceCount(), 1, 4);
        dx = layout.R(m_presetButtons[3]).left - layout.R(m_presetButtons[shown - 1]).left;
        for (INT i = 0; i < 4; ++i) {
            layout[m_presetButtons[i]].visible = i < shown ? 1 : 0;
            MoveBy(layout.R(m_presetButtons[i]), dx);
        }
    } else {
        dx = layout.R(m_presetListButton).right - layout.R(m_presetFrame).left;
        layout.Hide({&m_presetListButton, &m_presetFrame, &m_presetButtons[0], &m_presetButtons[1],
                     &m_presetButtons[2], &m_presetButtons[3]});
    }
    m_preferredSize.cx -= dx;
    layout.R(m_presetFrame).left += dx;
    layout.Move({&m_sceneListButton}, dx);
    layout.R(m_sceneNameEdit).right += dx;

    // Heights never move anything: only the left and right edges are anchored.
    for (const CWnd* control :
         std::initializer_list<const CWnd*>{&m_sceneNameEdit, &m_sourceList, &m_listBar}) {
        layout[*control].anchorRight = 1;
    }
    std::vector<const CWnd*> travelling = {&m_presetFrame,
                                           &m_presetListButton,
                                           &m_sceneListButton,
                                           &m_separator,
                                           &m_micVolume,
                                           &m_micButton,
                                           &m_speakerVolume,
                                           &m_speakerButton,
                                           &m_panelSettingsButton,
                                           &m_transitionLabelStatic,
                                           &m_transitionButton,
                                           &m_transitionListButton,
                                           &m_favTransitionAddButton,
                                           &m_favTransitionListButton,
                                           &m_goLiveButton,
                                           &m_goLiveListButton,
                                           &m_moveUpButton,
                                           &m_moveDownButton,
                                           &m_sceneScrollBar};
    for (const CButtonSkin& button : m_presetButtons) {
        travelling.push_back(&button);
    }
    for (const CButtonSkin& button : m_sceneButtons) {
        travelling.push_back(&button);
    }
    for (const CWnd* control : travelling) {
        layout[*control].anchorLeft = 1;
        layout[*control].anchorRight = 1;
    }

    for (const auto& [window, place] : m_layout) {
        ::ShowWindow(window, place.visible != 0 ? SW_SHOW : SW_HIDE);
    }
    const RECT b0 = layout.R(m_sceneButtons[0]);
    const RECT b1 = layout.R(m_sceneButtons[1]);
    m_narrowButtonWidth = RectWidth(b0);
    // Three buttons and their two gaps reach the scroll bar's right edge.
    m_wideButtonWidth = ((b0.right - b1.left) * 2 - b0.left + layout.R(m_sceneScrollBar).right) / 3;
    // The rebuilt layout has the scroll bar and narrow buttons; the paging's choice comes back.
    const BOOL scrollBarWasShown = m_scrollBarShown;
    m_scrollBarShown = 1;
    ArrangeSceneButtons(scrollBarWasShown);
    RECT client{};
    GetClientRect(&client);
    ApplyLayout(client.right - client.left, client.bottom - client.top);
    std::erase_if(m_layout, [](const auto& entry) {
        const ControlRect& place = entry.second;
        return place.anchorLeft == 0 && place.anchorTop == 0 && place.anchorRight == 0 &&
               place.anchorBottom == 0;
    });
    ReportSelection();
    if (mode == 2) {
        for (CButtonSkin& button : m_sceneButtons) {
            ApplyButtonScheme(button, ButtonScheme::kSceneOfLayout2);
        }
    } else {
        // The scene scheme, with the colours of the buttons beyond the scene limit kept.
        const INT sceneLimit = m_view != nullptr && m_view->m_owner != nullptr
                                   ? m_view->m_owner->m_settings.m_sceneMaxCount
                                   : 0;
        ApplySceneButtonColours(*this, sceneLimit);
    }
    UpdateSceneButtonStates();
    RefreshSceneButtons(FALSE);
    ApplyButtonScheme(m_goLiveButton,
                      mode == 2 ? ButtonScheme::kDarkOfLayout2 : ButtonScheme::kDark);
    m_goLiveButton.Invalidate(TRUE);
}

void CPropsDlg::ApplyLayout(int cx, int cy) {
    const INT growX = cx - m_baseSize.cx;
    const INT growY = cy - m_baseSize.cy;
    for (const auto& [window, place] : m_layout) {
        const RECT& r = place.rect;
        const INT left = r.left + (place.anchorLeft != 0 ? growX : 0);
        const INT top = r.top + (place.anchorTop != 0 ? growY : 0);
        const INT right = r.right + (place.anchorRight != 0 ? growX : 0);
        const INT bottom = r.bottom + (place.anchorBottom != 0 ? growY : 0);
        ::MoveWindow(window, left, top, right - left, bottom - top, TRUE);
    }
    UpdateListColumns();
}

void CPropsDlg::ArrangeSceneButtons(BOOL shown) {
    if ((shown != 0) == (m_scrollBarShown != 0)) {
        return;
    }
    if (m_sceneScrollBar.m_hWnd != nullptr) {
        m_sceneScrollBar.ShowWindow(shown != 0 ? SW_SHOW : SW_HIDE);
    }
    for (INT i = 0; i < kSceneButtonCount; ++i) {
        const auto place = m_layout.find(m_sceneButtons[i].m_hWnd);
        if (m_sceneButtons[i].m_hWnd == nullptr || place == m_layout.end()) {
            continue;
        }
        RECT& r = place->second.rect;
        const INT shift = (i % kSceneButtonColumns) * (m_wideButtonWidth - m_narrowButtonWidth);
        if (shown != 0) {
            r.left -= shift;
            r.right = r.left + m_narrowButtonWidth;
        } else {
            r.left += shift;
            r.right = r.left + m_wideButtonWidth;
        }
    }
    m_scrollBarShown = shown;
}

void CPropsDlg::ShowSceneScrollBar(BOOL shown) {
    const UINT mode = m_view != nullptr ? m_view->m_layoutMode : 1;
    if (mode == 1 || (shown != 0) == (m_scrollBarShown != 0)) {
        return;
    }
    ArrangeSceneButtons(shown);
    if (m_hWnd == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(&client);
    ApplyLayout(client.right - client.left, client.bottom - client.top);
    Invalidate(TRUE);
}
