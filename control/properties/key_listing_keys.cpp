#include "control/properties/key_listing_keys.h"

#include "control/commands/command_table.h"
#include "control/properties/property_dispatcher.h"
#include "items/item_key_table.h"
#include "sources/source_key_table.h"

namespace key_listing_keys {

void AppendKeyListingLevel(CString& listing, UINT level) {
    if (level == kNoDirection) {
        listing += u"-";
    } else {
        CString number;
        number.Format(u"%u", level);
        listing += number;
    }
}

void AppendKeyListingLine(CString& listing, const KeyRow& row) {
    ::AppendKeyListingLine(listing, row.text, row.match, row.readLevel, row.writeLevel,
                           row.description);
}

void AppendKeyListingRows(CString& listing, std::span<const KeyRow> rows) {
    for (const KeyRow& row : rows) {
        AppendKeyListingLine(listing, row);
    }
}

void AppendFunctionListingLine(CString& listing, const CommandRow& row, std::u16string_view name) {
    ::AppendFunctionListingLine(listing, name, row.match == CommandNameMatch::kExactOrSuffixed,
                                row.minimumLevel, row.description);
}

void AppendKeyListingGroups(CString& listing, std::span<const KeyGroup> groups) {
    for (const KeyGroup& group : groups) {
        if (group.rows != nullptr) {
            AppendKeyListingRows(listing, group.rows());
        }
        if (group.subgroups != nullptr) {
            AppendKeyListingGroups(listing, group.subgroups());
        }
    }
}

HRESULT KeyListingKey(CHaldorDlg&, PropertyCall& call) {
    call.value = PropertyKeyListing(DialogPropertyChain());
    return S_OK;
}

HRESULT FunctionListingKey(CHaldorDlg&, PropertyCall& call) {
    call.value = FunctionListing();
    return S_OK;
}

HRESULT ItemKeyListingKey(CHaldorDlg&, PropertyCall& call) {
    call.value =
        haldor::items::props::ItemKeyListing() + haldor::sources::props::SourceKeyListing();
    return S_OK;
}

constexpr PropertyKey kOneKeyListing = u"help:key:";
constexpr PropertyKey kOneFunctionListing = u"help:function:";

HRESULT OneKeyListingKey(CHaldorDlg&, PropertyCall& call) {
    call.value.Empty();
    const PropertyKey name = PropertyKey(call.key.str()).substr(kOneKeyListing.size());
    if (const KeyRow* row = FindKeyRow(DialogPropertyChain(), name)) {
        AppendKeyListingLine(call.value, *row);
    }
    return S_OK;
}

HRESULT OneFunctionListingKey(CHaldorDlg&, PropertyCall& call) {
    call.value.Empty();
    const FoundCommand found =
        FindCommand(PropertyKey(call.key.str()).substr(kOneFunctionListing.size()));
    if (found.row != nullptr) {
        AppendFunctionListingLine(call.value, *found.row, found.name);
    }
    return S_OK;
}

constexpr KeyRow kKeyListingRows[] = {
    {u"help:keys", KeyMatch::kWhole, kAnyLevel, kNoDirection, KeyListingKey,
     u"every property key: name, read level, write level, description"},
    {u"help:functions", KeyMatch::kWhole, kAnyLevel, kNoDirection, FunctionListingKey,
     u"every function: name, level, description"},
    {u"help:itemkeys", KeyMatch::kWhole, kAnyLevel, kNoDirection, ItemKeyListingKey,
     u"every property name of a scene item: its own, then its source's (heard first): name, "
     u"directions (get, set), who answers (item, or the kinds of source), values"},
    {kOneKeyListing, KeyMatch::kPrefix, kAnyLevel, kNoDirection, OneKeyListingKey,
     u"help:key:KEY: the line of help:keys that KEY falls under; empty for a key there is not"},
    {kOneFunctionListing, KeyMatch::kPrefix, kAnyLevel, kNoDirection, OneFunctionListingKey,
     u"help:function:NAME: the line of help:functions for NAME; empty for a function there is "
     u"not"},
};

}  // namespace key_listing_keys

void AppendKeyListingLine(CString& listing, PropertyKey name, KeyMatch match, UINT readLevel,
                          UINT writeLevel, std::u16string_view description) {
    listing += CString(name);
    if (match == KeyMatch::kPrefix) {
        listing += u"*";
    } else if (match == KeyMatch::kWholeOrArgument) {
        listing += u"[:*]";
    }
    listing += u"\t";
    key_listing_keys::AppendKeyListingLevel(listing, readLevel);
    listing += u"\t";
    key_listing_keys::AppendKeyListingLevel(listing, writeLevel);
    listing += u"\t" + CString(description) + u"\n";
}

void AppendFunctionListingLine(CString& listing, std::u16string_view name, bool suffixed,
                               UINT level, std::u16string_view description) {
    CString line(name);
    if (suffixed) {
        line += u"[:*]";
    }
    line.AppendFormat(u"\t%u\t", level);
    listing += line + CString(description) + u"\n";
}

std::span<const KeyRow> KeyListingKeyRows() {
    return key_listing_keys::kKeyListingRows;
}

CString PropertyKeyListing(std::span<const KeyGroup> groups) {
    CString listing;
    key_listing_keys::AppendKeyListingGroups(listing, groups);
    return listing;
}

CString FunctionListing() {
    CString listing;
    for (const CommandRow& row : CommandRows()) {
        for (const std::u16string_view name : row.names) {
            if (!name.empty()) {
                key_listing_keys::AppendFunctionListingLine(listing, row, name);
            }
        }
    }
    return listing;
}

const KeyRow* FindKeyRow(std::span<const KeyGroup> groups, PropertyKey key) {
    for (const KeyGroup& group : groups) {
        if (!GroupTakesKey(group, key)) {
            continue;
        }
        if (group.rows != nullptr) {
            for (const KeyRow& row : group.rows()) {
                if (RowTakesKey(row, key)) {
                    return &row;
                }
            }
        }
        return group.subgroups != nullptr ? FindKeyRow(group.subgroups(), key) : nullptr;
    }
    return nullptr;
}
