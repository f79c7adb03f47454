#include "items/item_key_table.h"

#include <unordered_map>

namespace haldor::items::props {
namespace {

std::vector<ItemKeyRow> MakeRows() {
    std::vector<ItemKeyRow> rows;
    AppendItemCommandRows(rows);
    AppendItemIdentityRows(rows);
    AppendItemAppearanceRows(rows);
    return rows;
}

// Pages and scripts read item properties as often as they like: a name is found by its hash, not
// by comparing it with every name before it.
std::unordered_map<std::u16string_view, const ItemKeyRow*> MakeIndex(
    std::span<const ItemKeyRow> rows) {
    std::unordered_map<std::u16string_view, const ItemKeyRow*> index;
    index.reserve(rows.size());
    for (const ItemKeyRow& row : rows) {
        index.emplace(row.name, &row);
    }
    return index;
}

}  // namespace

std::span<const ItemKeyRow> ItemKeyRows() {
    static const std::vector<ItemKeyRow> rows = MakeRows();
    return rows;
}

const ItemKeyRow* FindItemKeyRow(std::u16string_view name) {
    static const std::unordered_map<std::u16string_view, const ItemKeyRow*> index =
        MakeIndex(ItemKeyRows());
    const auto found = index.find(name);
    return found != index.end() ? found->second : nullptr;
}

std::u16string_view ItemKeyDirectionsText(ItemKeyDirections directions) {
    switch (directions) {
        case ItemKeyDirections::kGet:
            return u"get";
        case ItemKeyDirections::kSet:
            return u"set";
        case ItemKeyDirections::kGetAndSet:
            break;
    }
    return u"get,set";
}

CString ItemKeyListing() {
    CString listing;
    for (const ItemKeyRow& row : ItemKeyRows()) {
        listing += CString(row.name) + u"\t" + CString(ItemKeyDirectionsText(row.directions)) +
                   u"\titem\t" + CString(row.values) + u"\n";
    }
    return listing;
}

}  // namespace haldor::items::props
