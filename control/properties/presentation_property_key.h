// The presentation's script properties, "presproperty:" + group + ":" + name: texts that a
// script group's pages keep with the presentation and find again after a restart. Group and name
// keep the caller's letter case, unlike the other stores' names.
#pragma once

#include <string_view>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsPresentationPropertyKey(std::u16string_view key);

// Full trust in both directions. A read gives the stored text, empty when the group or the name
// is absent; a write of a non-empty text stores it, creating the group; a write of the empty
// text removes the name, and the group with its last name, so no empty group is ever saved.
// A group holds at most 1024 names, and a name and its value together at most 16384 characters:
// a write past either gives HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA) and changes nothing.
// E_INVALIDARG when the key names no group (no ':' after the group, or an empty group);
// E_ACCESSDENIED below full trust; E_NOTIMPL for another key.
HRESULT DispatchPresentationPropertyKey(CHaldorDlg& dialog, PropertyCall& call);
