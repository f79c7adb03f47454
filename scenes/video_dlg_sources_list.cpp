// The view's sources list: the scene panel's rows rebuilt from the shown scene, and the rows a
// user removed or reordered, in the panel or in a page, written back into the scene.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// The panel's name, name-without-group-image, Lock and Visible columns.
constexpr int kSourceListColumns = 4;

// Writes row `row` of the list, inserting it when the list is that short: the item as the row's
// data, text and image on demand, the visibility as the check mark.
void WriteSourceRow(CListCtrl& list, int row, CVideoItem& item, int indent, bool selected) {
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT | LVIF_STATE;
    entry.iItem = row;
    entry.pszText = LPSTR_TEXTCALLBACKW;
    entry.iImage = I_IMAGECALLBACK;
    entry.lParam = reinterpret_cast<LPARAM>(&item);
    entry.iIndent = indent;
    entry.stateMask = LVIS_SELECTED | LVIS_STATEIMAGEMASK;
    entry.state =
        (selected ? LVIS_SELECTED : 0) | INDEXTOSTATEIMAGEMASK(item.GetVisible() != 0 ? 2 : 1);
    if (row >= list.GetItemCount()) {
        list.InsertItem(&entry);
    } else {
        list.SetItem(&entry);
    }
    // The name without group image, Lock and Visible cells are asked of the panel too.
    for (int subItem = 1; subItem < kSourceListColumns; ++subItem) {
        LVITEMW cell{};
        cell.mask = LVIF_TEXT | LVIF_IMAGE;
        cell.iItem = row;
        cell.iSubItem = subItem;
        cell.pszText = LPSTR_TEXTCALLBACKW;
        cell.iImage = I_IMAGECALLBACK;
        list.SetItem(&cell);
    }
}

// Appends `id` to a comma-separated list.
void AppendListEntry(CString& list, const CString& id) {
    if (!list.IsEmpty()) {
        list += u",";
    }
    list += id;
}

}  // namespace

void CVideoDlg::RefreshSourceList(BOOL restartGraphs) {
    CVideoPlaceConfig* scene = m_shownScene.Get();
    CPropsDlg* panel = m_scenePanel;
    CListCtrl* list = panel != nullptr && panel->m_sourceList.GetSafeHwnd() != nullptr
                          ? &panel->m_sourceList
                          : nullptr;
    // The rows the user selected stay selected on their items.
    std::unordered_set<const CVideoItem*> selected;
    if (list != nullptr) {
        for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = list->GetNextItem(row, LVNI_SELECTED)) {
            selected.insert(reinterpret_cast<const CVideoItem*>(list->GetItemData(row)));
        }
        panel->m_listRebuilding = 1;
    }
    int rows = 0;
    if (scene != nullptr) {
        // The top row is the topmost item; each item's stacking number becomes its position in
        // the scene's list.
        INT position = static_cast<INT>(scene->items.size());
        for (auto item = scene->items.rbegin(); item != scene->items.rend(); ++item) {
            (*item)->zorder = --position;
            if (list == nullptr) {
                continue;
            }
            WriteSourceRow(*list, rows++, **item, 0, selected.contains(item->Get()));
            const CVideoPlaceConfig* nested = (*item)->GetGroupScene();
            if (nested != nullptr && (*item)->group_expanded != 0) {
                // Children are listed topmost first as well, so that writing the rows back
                // keeps their order.
                for (auto child = nested->items.rbegin(); child != nested->items.rend(); ++child) {
                    WriteSourceRow(*list, rows++, **child, 1, selected.contains(child->Get()));
                }
            }
        }
    }
    if (list != nullptr) {
        while (list->GetItemCount() > rows) {
            list->DeleteItem(list->GetItemCount() - 1);
        }
        panel->m_listRebuilding = 0;
        list->Invalidate(TRUE);
    }
    PostSourcesListUpdate();
    if (panel != nullptr) {
        panel->UpdateListColumns();
        panel->ReportSelection();
    }
    m_owner->SaveViewSourceStates(static_cast<UINT>(m_view->m_number), 0);
    if (restartGraphs != 0) {
        m_owner->UpdateSourceGraphs(0);
    }
    UpdateDragAtCursor();
}

HRESULT CVideoDlg::RemoveItems(const WCHAR* list) {
    if (!GetRenderEngine()) {
        return E_POINTER;
    }
    INT changed = 0;
    {
        CAutoLock lock(GetRenderLock());
        if (CVideoPlaceConfig* scene = m_shownScene.Get()) {
            scene->RetainItemsByIds(list, &changed);
        }
        RefreshSourceList(FALSE);
    }
    if (changed != 0) {
        m_owner->UpdateSourceGraphs(0);
    }
    return S_OK;
}

HRESULT CVideoDlg::RemoveItemList(const WCHAR* list) {
    if (!GetRenderEngine()) {
        return E_POINTER;
    }
    CAutoLock lock(GetRenderLock());
    CVideoPlaceConfig* scene = m_shownScene.Get();
    std::unordered_map<GUID, CVideoItem*> byId;
    if (scene != nullptr) {
        byId = scene->MapItemsById();
    }
    std::vector<CString> entries;
    SplitStringToVector(entries, list != nullptr ? list : u"", u',');
    CString topLevel;
    CString children;  // of the next "-" entry
    bool nestedChanged = false;
    for (CString& entry : entries) {
        entry.Trim();
        if (!entry.IsEmpty() && entry[0] == u'#') {
            entry.TrimLeft(u'#');
            AppendListEntry(children, entry);
            continue;
        }
        const bool withChildren = !entry.IsEmpty() && entry[0] == u'-';
        entry.TrimLeft(u"-+");
        AppendListEntry(topLevel, entry);
        if (!withChildren) {
            continue;
        }
        GUID id = GUID_NULL;
        const auto group =
            SUCCEEDED(IIDFromString(entry.GetString(), &id)) ? byId.find(id) : byId.end();
        if (group != byId.end()) {
            if (CVideoPlaceConfig* nested = group->second->GetGroupScene()) {
                INT changed = 0;
                nested->RetainItemsByIds(children.GetString(), &changed);
                nestedChanged |= changed != 0;
            }
        }
        children.Empty();
    }
    INT changed = 0;
    if (scene != nullptr) {
        scene->RetainItemsByIds(topLevel.GetString(), &changed);
    }
    RefreshSourceList(FALSE);
    if (changed != 0 || nestedChanged) {
        m_owner->UpdateSourceGraphs(0);
    }
    return S_OK;
}
