// How the scene panel reads its source list's rows: each row's data is the item it shows.
#pragma once

#include "platform/mfc/list_ctrl.h"

class CVideoItem;

namespace source_rows {

// The item a row shows; none for a row without one or out of range.
inline CVideoItem* ItemOfRow(const CListCtrl& list, int row) {
    if (row < 0 || row >= list.GetItemCount()) {
        return nullptr;
    }
    return reinterpret_cast<CVideoItem*>(list.GetItemData(row));
}

inline bool RowSelected(const CListCtrl& list, int row) {
    return (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// The row's indent: 1 for a child of the group above, 0 for an item of the scene.
inline int IndentOfRow(const CListCtrl& list, int row) {
    LVITEMW entry{};
    entry.mask = LVIF_INDENT;
    entry.iItem = row;
    return list.GetItem(&entry) ? entry.iIndent : 0;
}

}  // namespace source_rows
