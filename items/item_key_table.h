// The item's own property names as one table: each row names a property as callers write it
// ("config", "prop:pos"), the directions it has, the handler that serves it and the values it
// takes. The item dispatcher (items/item_properties.cpp) serves names from these rows and the
// listing prints the same rows, so a name is listed exactly when the item itself answers it. The
// names of the item's source are heard before these and are the rows of the source's own table
// (sources/source_key_table.h).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoItem;

namespace haldor::items::props {

// The directions a name has; the other direction answers E_INVALIDARG before any handler runs.
enum class ItemKeyDirections { kGet, kSet, kGetAndSet };

struct ItemKeyCall {
    std::u16string_view name;  // the whole name, as the caller passed it
    CString& value;
    bool get;
    UINT origin;
};

struct ItemKeyRow {
    std::u16string name;  // whole, with "prop:" where the name carries it
    ItemKeyDirections directions;
    HRESULT (*handle)(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call);
    // For rows whose handler serves a family of names: the entry of the family's own list.
    std::size_t argument;
    // What a get answers and a set takes, for the listing.
    std::u16string values;
};

// The rows of each family of names, in the listing's order (items/item_command_properties.cpp,
// item_identity_properties.cpp, item_appearance_properties.cpp).
void AppendItemCommandRows(std::vector<ItemKeyRow>& rows);
void AppendItemIdentityRows(std::vector<ItemKeyRow>& rows);
void AppendItemAppearanceRows(std::vector<ItemKeyRow>& rows);

// Every row, made once: the whole-name commands first, then the "prop:" names.
std::span<const ItemKeyRow> ItemKeyRows();
// The row of `name`, compared whole and with case, through a hash of the names; null for a
// name the item does not have.
const ItemKeyRow* FindItemKeyRow(std::u16string_view name);
// "get", "set" or "get,set".
std::u16string_view ItemKeyDirectionsText(ItemKeyDirections directions);
// One line per row: the name, its directions, "item" (who answers it: the source's listing names
// the kinds of source there) and its values, separated by tabs.
CString ItemKeyListing();

}  // namespace haldor::items::props
