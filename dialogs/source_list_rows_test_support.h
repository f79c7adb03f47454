// The scene panel's source list and a scene's items read back as the names a test gave its
// items. Test code only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "items/video_item.h"
#include "platform/controls/controls.h"
#include "scenes/scene_config.h"

namespace dialogs_testing {

using ItemNames = std::map<const CVideoItem*, std::string>;

inline std::string NameOf(const ItemNames& names, const CVideoItem* item) {
    const auto named = names.find(item);
    return named != names.end() ? named->second : std::string();
}

// The list's rows as "name" or ">name" (indented), top row first.
inline std::vector<std::string> ListedRows(const CListCtrl& list, const ItemNames& names) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        LVITEMW entry{};
        entry.mask = LVIF_PARAM | LVIF_INDENT;
        entry.iItem = row;
        list.GetItem(&entry);
        rows.push_back((entry.iIndent == 1 ? ">" : "") +
                       NameOf(names, reinterpret_cast<const CVideoItem*>(entry.lParam)));
    }
    return rows;
}

// The scene's items as their names, in list order.
inline std::vector<std::string> ItemOrder(const CVideoPlaceConfig& scene, const ItemNames& names) {
    std::vector<std::string> order;
    for (const ComPtr<CVideoItem>& item : scene.items) {
        order.push_back(NameOf(names, item.Get()));
    }
    return order;
}

}  // namespace dialogs_testing
