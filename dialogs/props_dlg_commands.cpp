// The small buttons of the scene panel: the list buttons (move, remove, settings), the audio
// buttons, and those that tell the main page where they were clicked so that it opens its own
// menu just below them.
#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_source_rows.h"
#include "items/video_item.h"
#include "platform/ui/keyboard_input.h"
#include "scenes/fit_window_to_monitor.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

namespace ids = props_dlg_ids;
using source_rows::IndentOfRow;
using source_rows::ItemOfRow;

}  // namespace

BOOL CPropsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || lParam == 0) {
        return CDialog::OnCommand(wParam, lParam);
    }
    switch (id) {
        case ids::kMoveUpButton:
            OnMoveUp();
            return TRUE;
        case ids::kMoveDownButton:
            OnMoveDown();
            return TRUE;
        case ids::kSettingsButton:
            OnSettings();
            return TRUE;
        case ids::kRemoveButton:
            OnRemove();
            return TRUE;
        case ids::kMicButton:
        case ids::kSpeakerButton:
            SwitchAudio(id == ids::kMicButton);
            return TRUE;
        case ids::kPanelSettingsButton:
            PostButtonEvent(u"OnSettingsClicked", nullptr);
            return TRUE;
        case ids::kTransitionListButton:
        case ids::kTransitionButton:
            PostButtonEvent(u"OnTransitionListClicked", &m_transitionButton);
            return TRUE;
        case ids::kFavTransitionAddButton:
            // A favourite already: the page has nothing to add.
            if (m_favTransitionAddButton.GetCheckState() == 0) {
                PostButtonEvent(u"OnFavTransitionAddClicked", &m_favTransitionAddButton);
            }
            return TRUE;
        case ids::kFavTransitionListButton:
            PostButtonEvent(u"OnFavTransitionListClicked", &m_favTransitionAddButton);
            return TRUE;
        case ids::kSceneListButton:
            if (AutomationClientAttached()) {
                PostButtonEvent(u"OnSceneListClicked", &m_sceneNameEdit);
            } else {
                ShowSceneMenu();
            }
            return TRUE;
        case ids::kGoLiveButton:
            PostButtonEvent(u"OnGoLiveClicked", &m_goLiveButton);
            return TRUE;
        case ids::kGoLiveListButton:
            PostButtonEvent(u"OnGoLiveListClicked", &m_goLiveButton);
            return TRUE;
        case ids::kPresetListButton:
            if (AutomationClientAttached()) {
                PostButtonEvent(u"OnPresetListClicked", &m_presetFrame, TRUE);
            } else {
                ShowPresetMenu();
            }
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CPropsDlg::AutomationClientAttached() const {
    return m_view != nullptr && m_view->m_owner != nullptr &&
           m_view->m_owner->m_automationProxy != nullptr;
}

void CPropsDlg::PostButtonEvent(const WCHAR* event, const CWnd* anchor, BOOL fromView) {
    if (m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    CString sourceText;
    const auto view = static_cast<UINT>(m_view->m_number);
    if (fromView) {
        sourceText.Format(u"view:%u", view);
    } else {
        sourceText.Format(u"scenedlg:%u", view);
    }
    CString eventText = event;
    if (anchor != nullptr) {
        // The left and bottom edges on the screen: the page opens its menu just below.
        RECT place{};
        anchor->GetWindowRect(&place);
        eventText.AppendFormat(u",%d,%d", static_cast<int>(place.left),
                               static_cast<int>(place.bottom));
    }
    m_view->m_owner->m_appEventQueue.PostAppOnEvent(sourceText, eventText, u"");
}

void CPropsDlg::SwitchAudio(BOOL microphone) {
    if (m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    CHaldorDlg& owner = *m_view->m_owner;
    if (microphone) {
        owner.SetMicEnable(m_micButton.GetCheckState() != 0, m_view->m_number);
    } else {
        owner.SetSpeakersEnable(m_speakerButton.GetCheckState() != 0, m_view->m_number);
    }
}

void CPropsDlg::OnMoveUp() {
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;  // no rows to act on
    }
    m_sourceList.MoveSelectionUp();
    WriteRowsToScene({});
}

void CPropsDlg::OnMoveDown() {
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;  // no rows to act on
    }
    m_sourceList.MoveSelectionDown();
    WriteRowsToScene({});
}

void CPropsDlg::OnRemove() {
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;  // no rows to act on
    }
    std::vector<const CVideoItem*> removed;
    for (int row = m_sourceList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_sourceList.GetNextItem(-1, LVNI_SELECTED)) {
        // A group's row takes its members' rows, right below it, with it.
        int last = row;
        if (IndentOfRow(m_sourceList, row) == 0) {
            while (last + 1 < m_sourceList.GetItemCount() &&
                   IndentOfRow(m_sourceList, last + 1) == 1) {
                ++last;
            }
        }
        for (int gone = last; gone >= row; --gone) {
            if (const CVideoItem* item = ItemOfRow(m_sourceList, gone)) {
                removed.push_back(item);
            }
            m_sourceList.DeleteItem(gone);
        }
    }
    WriteRowsToScene(removed);
}

void CPropsDlg::WriteRowsToScene(const std::vector<const CVideoItem*>& removed) {
    SyncItemsToScene(removed);
    if (m_view != nullptr && m_view->m_owner != nullptr) {
        m_view->m_owner->UpdateSceneConfig();
    }
}

void CPropsDlg::OnSettings() {
    if (m_sourceList.GetSafeHwnd() == nullptr || m_sourceList.GetSelectedCount() != 1 ||
        m_view == nullptr || m_view->m_videoDlg == nullptr) {
        return;
    }
    const ComPtr<CVideoItem> item(
        ItemOfRow(m_sourceList, m_sourceList.GetNextItem(-1, LVNI_SELECTED)));
    if (!item) {
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    m_view->m_videoDlg->ShowSourceSettings(item.Get(), kSettingsAbovePoint, cursor.x, cursor.y);
}
