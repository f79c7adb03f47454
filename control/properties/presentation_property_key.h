// The presentation's script properties, "presproperty:" + group + ":" + name: texts that a
// script group's pages keep with the presentation and find again after a restart. Group and name
// keep the caller's letter case, unlike the other stores' names.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsPresentationPropertyKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> PresentationPropertyKeyRows();

// Full trust in both directions. A read gives the stored text, empty when the group or the name
// is absent; a write of a non-empty text stores it, creating the group; a write of the empty
// text removes the name, and the group with its last name, so no empty group is ever saved.
// Pages write their group's properties, so a group keeps within the bounds of a store pages
// write (htmlui/page_text_store_bounds.h): a write past them gives kPageStoreFull and changes
// nothing.
// E_INVALIDARG when the key names no group (no ':' after the group, or an empty group);
// E_ACCESSDENIED below full trust; E_NOTIMPL for another key.
HRESULT DispatchPresentationPropertyKey(CHaldorDlg& dialog, PropertyCall& call);
