// The scene panel's rows written back into the view's scene: the order the user gave them by
// dragging or with the Move buttons, and the rows removed. Items the scene gained since the rows
// were last rebuilt (a page added them) have no row yet and keep their place.
#include <algorithm>
#include <deque>
#include <unordered_set>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "dialogs/props_dlg.h"
#include "dialogs/props_dlg_source_rows.h"
#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

using source_rows::IndentOfRow;
using source_rows::ItemOfRow;
using ItemSet = std::unordered_set<const CVideoItem*>;

// The scene's new item ids, comma-separated: every place an item with a row held goes to the
// rows' items in `rowOrder` (first is the scene's first), items without a row stay where they
// are, and `removed` items leave.
CString MergedIdList(const std::list<ComPtr<CVideoItem>>& current,
                     const std::vector<CVideoItem*>& rowOrder, const ItemSet& removed) {
    ItemSet inScene;
    for (const ComPtr<CVideoItem>& item : current) {
        inScene.insert(item.Get());
    }
    // A row of an item the scene no longer holds takes no place.
    std::deque<CVideoItem*> rows;
    ItemSet withRow;
    for (CVideoItem* item : rowOrder) {
        if (inScene.contains(item) && withRow.insert(item).second) {
            rows.push_back(item);
        }
    }
    CString list;
    auto append = [&list](const CVideoItem& item) {
        CString id;
        GuidToString(id, item.id);
        if (!list.IsEmpty()) {
            list += u",";
        }
        list += id;
    };
    for (const ComPtr<CVideoItem>& item : current) {
        if (withRow.contains(item.Get())) {
            append(*rows.front());
            rows.pop_front();
        } else if (!removed.contains(item.Get())) {
            append(*item);
        }
    }
    return list;
}

}  // namespace

HRESULT CPropsDlg::SyncItemsToScene(const std::vector<const CVideoItem*>& removed) {
    CVideoDlg* preview = m_view != nullptr ? m_view->m_videoDlg.get() : nullptr;
    if (preview == nullptr || !preview->GetRenderEngine()) {
        return E_POINTER;
    }
    // Without its window the list holds no rows, which must not read as "no items".
    if (m_sourceList.GetSafeHwnd() == nullptr) {
        return S_FALSE;
    }
    const ItemSet removedSet(removed.begin(), removed.end());
    CString mainList;
    bool groupChanged = false;
    {
        CAutoLock lock(preview->GetRenderLock());
        CVideoPlaceConfig* scene = preview->m_shownScene.Get();
        std::vector<CVideoItem*> topLevel;
        std::vector<CVideoItem*> children;  // of the next group row above
        for (int row = m_sourceList.GetItemCount() - 1; row >= 0; --row) {
            CVideoItem* item = ItemOfRow(m_sourceList, row);
            if (item == nullptr) {
                continue;
            }
            if (IndentOfRow(m_sourceList, row) != 0) {
                children.push_back(item);
                continue;
            }
            topLevel.push_back(item);
            CVideoPlaceConfig* group = item->GetGroupScene();
            if (group != nullptr && item->group_expanded != 0) {
                INT changed = 0;
                group->RetainItemsByIds(MergedIdList(group->items, children, removedSet), &changed);
                groupChanged |= changed != 0;
            }
            children.clear();
        }
        if (scene != nullptr) {
            mainList = MergedIdList(scene->items, topLevel, removedSet);
        }
    }
    // The preview takes the render lock for the scene's list itself, and both it and this
    // panel bring the source graphs up to date with the lock let go: the render thread that
    // waits for it must not wait on the graphs too.
    preview->RemoveItems(mainList.GetString());
    if (groupChanged && m_view->m_owner != nullptr) {
        m_view->m_owner->UpdateSourceGraphs(0);
    }
    return S_OK;
}
