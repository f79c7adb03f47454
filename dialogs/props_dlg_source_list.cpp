// The scene panel's side of its source list: the selection it reports to the pages, the
// selection the preview imposes on it, and the fitting of the name columns.
#include <algorithm>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_source_rows.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"

using source_rows::ItemOfRow;

void CPropsDlg::SelectItems(const std::vector<ComPtr<CVideoItem>>& items) {
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;
    }
    m_listRebuilding = 1;
    const int rows = m_sourceList.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        const CVideoItem* item = ItemOfRow(m_sourceList, row);
        const bool wanted =
            item != nullptr &&
            std::any_of(items.begin(), items.end(), [item](const ComPtr<CVideoItem>& selected) {
                return selected.Get() == item;
            });
        const bool selected = (m_sourceList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (wanted != selected) {
            m_sourceList.SetItemState(row, wanted ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        if (wanted) {
            m_sourceList.EnsureVisible(row, FALSE);
        }
    }
    m_listRebuilding = 0;
    ReportSelection();
}

void CPropsDlg::UpdateListColumns() {
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;
    }
    RECT client{};
    m_sourceList.GetClientRect(&client);
    const auto width =
        static_cast<SHORT>(client.right - client.left - m_sourceList.GetColumnWidth(2) -
                           m_sourceList.GetColumnWidth(3) - 5);
    const CVideoPlaceConfig* scene = m_view != nullptr ? m_view->ShownScene() : nullptr;
    const bool holdsGroup =
        scene != nullptr &&
        std::any_of(scene->items.begin(), scene->items.end(), [](const ComPtr<CVideoItem>& item) {
            return item->source && item->source->type == SOURCE_KIND_GROUP;
        });
    m_sourceList.SetColumnWidth(0, holdsGroup ? width : 0);
    m_sourceList.SetColumnWidth(1, holdsGroup ? 0 : width);
    m_sourceList.RedrawItems(0, std::max(0, m_sourceList.GetItemCount() - 1));
}

void CPropsDlg::ReportSelection() {
    if (m_sourceList.GetSafeHwnd() == nullptr || m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    AppEventQueue& queue = m_view->m_owner->m_appEventQueue;
    const auto view = static_cast<UINT>(m_view->m_number);
    const int rows = m_sourceList.GetItemCount();
    const bool any = m_sourceList.GetSelectedCount() > 0;
    const int single =
        m_sourceList.GetSelectedCount() == 1 ? m_sourceList.GetNextItem(-1, LVNI_SELECTED) : -1;
    auto follow = [&](CButtonSkin& button, bool enabled, const WCHAR* name) {
        if (button.GetSafeHwnd() == nullptr || (button.IsWindowEnabled() != FALSE) == enabled) {
            return;
        }
        button.EnableWindow(enabled ? TRUE : FALSE);
        CString text;
        text.Format(u"Button:%s:%u:%u", name, view, enabled ? 1u : 0u);
        queue.PostShowSettings(text.GetString());
    };
    follow(m_settingsButton, single >= 0, u"Settings");
    follow(m_removeButton, any, u"Remove");

    CString selection;
    selection.Format(u"VideoItemSel:%u:%d", view, single >= 0 ? rows - 1 - single : -1);
    queue.PostShowSettings(selection.GetString());
    CString rowsText;
    for (int row = m_sourceList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_sourceList.GetNextItem(row, LVNI_SELECTED)) {
        CString id;
        if (const CVideoItem* item = ItemOfRow(m_sourceList, row)) {
            GuidToString(id, item->id);
        }
        if (!rowsText.IsEmpty()) {
            rowsText += u",";
        }
        rowsText.AppendFormat(u"%d,%s", row, id.GetString());
    }
    CString viewText;
    viewText.Format(u"%u", view);
    queue.PostAppOnEvent(u"VideoItemMultisel", viewText.GetString(), rowsText.GetString());
}

void CPropsDlg::ClearSourceList() {
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return;
    }
    ++m_listRebuilding;
    m_sourceList.DeleteAllItems();
    --m_listRebuilding;
}
