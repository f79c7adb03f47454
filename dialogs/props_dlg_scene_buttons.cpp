// The scene panel's buttons as the user meets them: clicks switch scenes and apply presets, the
// scroll bar and the wheel page the grid, drags swap scenes and presets, Delete deletes the
// current scene, and the pointer over a scene button is reported to the pages.
#include <algorithm>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "dialogs/props_dlg.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/haldor_view.h"

namespace props_buttons {

constexpr INT kWheelDelta = 120;

// The index of `window` among `buttons`, or -1.
template <std::size_t N>
INT IndexOf(const CButtonSkin (&buttons)[N], HWND window) {
    for (std::size_t k = 0; k < N; ++k) {
        if (window != nullptr && buttons[k].m_hWnd == window) {
            return static_cast<INT>(k);
        }
    }
    return -1;
}

HWND WindowUnderPointer(HWND button, LPARAM lParam) {
    POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ::ClientToScreen(button, &point);
    return ::WindowFromPoint(point);
}

}  // namespace props_buttons

void CPropsDlg::ShowDragCursor(INT target, INT source, INT firstTarget) const {
    ::SetCursor(target == source       ? m_arrowCursor
                : target < firstTarget ? m_noDropCursor
                                       : m_dropCursor);
}

INT CPropsDlg::SceneIndexOfButton(HWND window) const {
    const INT k = props_buttons::IndexOf(m_sceneButtons, window);
    if (k < 0 || m_view == nullptr || m_view->m_owner == nullptr) {
        return -1;
    }
    const INT number = m_firstShownScene + k;
    const INT listed = static_cast<INT>(m_view->m_owner->presentation.placements.size());
    return number < listed ? number : -1;
}

void CPropsDlg::ShowSceneButtons() {
    if (m_hWnd == nullptr) {
        return;
    }
    const bool hiddenByLayout = m_view != nullptr && m_view->m_layoutMode == 1;
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        m_sceneButtons[k].SetWindowText(m_sceneButtonCaptions[k]);
        const bool shown = m_sceneButtonShown[k] != 0 && !hiddenByLayout;
        m_sceneButtons[k].ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(m_scrollRowCount - 1, 0);
    info.nPage = m_scrollRowCount > 0 ? kSceneButtonRows : 0;
    info.nPos = m_firstShownScene / kSceneButtonColumns;
    m_sceneScrollBar.SetScrollInfo(&info, TRUE);
}

void CPropsDlg::ShowSceneName() {
    if (m_sceneNameEdit.m_hWnd == nullptr) {
        return;
    }
    int start = 0;
    int end = 0;
    m_sceneNameEdit.GetSel(start, end);
    ++m_suppressNameChange;
    m_sceneNameEdit.SetWindowText(m_sceneNameText);
    m_sceneNameEdit.SetSel(start, end);
    --m_suppressNameChange;
}

void CPropsDlg::PageSceneButtons(INT row) {
    int minimum = 0;
    int maximum = 0;
    m_sceneScrollBar.GetScrollRange(&minimum, &maximum);
    row = std::clamp(row, minimum, std::max(minimum, maximum));
    m_firstShownScene = row * kSceneButtonColumns;
    m_sceneScrollBar.SetScrollPos(row, TRUE);
    RefreshSceneButtons(TRUE);
}

void CPropsDlg::OnSceneScroll(UINT code, INT thumb) {
    const INT row = m_sceneScrollBar.GetScrollPos();
    int minimum = 0;
    int maximum = 0;
    m_sceneScrollBar.GetScrollRange(&minimum, &maximum);
    switch (code) {
        case SB_LINEUP:
            return PageSceneButtons(row - 1);
        case SB_LINEDOWN:
            return PageSceneButtons(row + 1);
        case SB_PAGEUP:
            return PageSceneButtons(row - kSceneButtonRows);
        case SB_PAGEDOWN:
            return PageSceneButtons(row + kSceneButtonRows);
        case SB_TOP:
            return PageSceneButtons(minimum);
        case SB_BOTTOM:
            return PageSceneButtons(maximum);
        case SB_THUMBTRACK:
            return PageSceneButtons(thumb);
        default:
            return;
    }
}

BOOL CPropsDlg::OnPanelCommand(UINT id, UINT code) {
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        if (static_cast<int>(id) == props_dlg_ids::kSceneButtons[k] &&
            (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
            SwitchScene(SceneRef(m_firstShownScene + k), code == BN_CLICKED ? 0 : 1, nullptr, 1);
            return TRUE;
        }
    }
    for (INT k = 0; k < 4; ++k) {
        if (static_cast<int>(id) == props_dlg_ids::kPresetButtons[k] && code == BN_CLICKED) {
            ComPtr<CVideoPlaceConfig> scene =
                m_view != nullptr ? ComPtr<CVideoPlaceConfig>(m_view->ShownScene()) : nullptr;
            if (scene != nullptr) {
                scene->ApplyPresetByIndex(k);
            }
            return TRUE;
        }
    }
    return FALSE;
}

void CPropsDlg::OnButtonHover(int id, HWND button) {
    ReportSceneButtonHover(button, u"hover");
}

void CPropsDlg::OnButtonLeave(int id, HWND button) {
    ReportSceneButtonHover(button, u"leave");
}

void CPropsDlg::ReportSceneButtonHover(HWND button, const WCHAR* what) {
    const INT number = SceneIndexOfButton(button);
    if (number < 0) {
        return;
    }
    CString event;
    event.Format(u"scenedlg:%u:scenebtn:%d", static_cast<UINT>(m_view->m_number), number);
    m_view->m_owner->m_appEventQueue.PostAppOnEvent(event, what, nullptr);
}

void CPropsDlg::OnButtonMouseMessage(int id, HWND button, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    if (message == WM_CAPTURECHANGED) {
        m_sceneDragActive = 0;
        m_presetDragActive = 0;
        ::SetCursor(m_arrowCursor);
        return;
    }
    if (m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    CHaldorDlg& owner = *m_view->m_owner;
    const bool drag =
        message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
    const INT source = SceneIndexOfButton(button);
    if (source >= 0 && drag) {
        const INT limit = owner.m_settings.m_sceneMaxCount;
        INT target = SceneIndexOfButton(props_buttons::WindowUnderPointer(button, lParam));
        if (limit >= 1 && target >= limit) {
            target = -1;
        }
        DragScene(message, source, target);
    } else if (message == WM_MOUSEWHEEL) {
        const INT turns = static_cast<SHORT>(HIWORD(wParam)) / props_buttons::kWheelDelta;
        PageSceneButtons(m_sceneScrollBar.GetScrollPos() - turns);
    }
    if (source >= 0 && message != WM_MOUSEMOVE) {
        CString event;
        event.Format(u"scenedlg:%u:scenebtn:%d", static_cast<UINT>(m_view->m_number), source);
        CString detail;
        detail.Format(u"%u,%I64u,%I64d", message, static_cast<unsigned long long>(wParam),
                      static_cast<long long>(lParam));
        owner.m_appEventQueue.PostAppOnEvent(event, u"event", detail);
    }
    const INT preset = props_buttons::IndexOf(m_presetButtons, button);
    if (preset >= 1 && drag) {
        DragPreset(message, preset,
                   props_buttons::IndexOf(m_presetButtons,
                                          props_buttons::WindowUnderPointer(button, lParam)));
    }
}

void CPropsDlg::DragScene(UINT message, INT source, INT target) {
    CHaldorDlg& owner = *m_view->m_owner;
    const INT limit = owner.m_settings.m_sceneMaxCount;
    if (message == WM_LBUTTONDOWN) {
        if (owner.m_settings.m_sceneDragging != 0 && (limit == 0 || source < limit)) {
            m_sceneDragActive = 1;
            m_sceneDragSource = source;
        }
    } else if (message == WM_MOUSEMOVE && m_sceneDragActive != 0) {
        ShowDragCursor(target, m_sceneDragSource, 0);
    } else if (message == WM_LBUTTONUP && m_sceneDragActive != 0) {
        m_sceneDragActive = 0;
        ::SetCursor(m_arrowCursor);
        if (target >= 0 && target != m_sceneDragSource &&
            SUCCEEDED(
                owner.presentation.EnsureSceneCount(std::max(m_sceneDragSource, target) + 1))) {
            CString scenes;
            scenes.Format(u"%d,%d", m_sceneDragSource, target);
            owner.CallFunction(u"swappresets", scenes, 255);
        }
    }
}

void CPropsDlg::DragPreset(UINT message, INT source, INT target) {
    if (message == WM_LBUTTONDOWN) {
        m_presetDragActive = 1;
        m_presetDragSource = source;
    } else if (message == WM_MOUSEMOVE && m_presetDragActive != 0) {
        ShowDragCursor(target, m_presetDragSource, 1);
    } else if (message == WM_LBUTTONUP && m_presetDragActive != 0) {
        m_presetDragActive = 0;
        ::SetCursor(m_arrowCursor);
        ComPtr<CVideoPlaceConfig> scene(m_view->ShownScene());
        if (target >= 1 && target != m_presetDragSource && scene != nullptr) {
            CString id;
            GuidToString(id, scene->id);
            CString command;
            command.Format(u"s:%s|scenepresetswap", id.GetString());
            CString presets;
            presets.Format(u"%d,%d", m_presetDragSource, target);
            m_view->m_owner->CallFunction(command, presets, 255);
        }
    }
}

void CPropsDlg::OnButtonKeyMessage(int id, HWND button, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    if (message != WM_KEYDOWN || wParam != VK_DELETE ||
        props_buttons::IndexOf(m_sceneButtons, button) < 0 || m_view == nullptr ||
        m_view->m_owner == nullptr || m_view->m_currentSceneRef.number < 0) {
        return;
    }
    CHaldorDlg& owner = *m_view->m_owner;
    const INT current = m_view->m_currentSceneRef.number;
    CString sceneId;
    ComPtr<CVideoPlaceConfig> scene;
    if (SUCCEEDED(m_view->GetScene(scene, false)) && scene != nullptr) {
        GuidToString(sceneId, scene->id);
    }
    CString detail;
    detail.Format(u"view:%u&sceneid:%s&scene:%d", static_cast<UINT>(m_view->m_number),
                  sceneId.GetString(), current);
    owner.m_appEventQueue.PostAppOnEvent(u"OnSceneDeleteByUser", u"event", detail);
    // An automation client deletes the scene itself when it hears of the wish.
    if (owner.m_automationProxy == nullptr) {
        CString number;
        number.Format(u"%d", current);
        owner.CallFunction(u"deletepreset", number, 255);
        m_sceneButtons[0].SetFocus();
    }
}
