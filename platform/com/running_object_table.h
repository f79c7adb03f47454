// The running object table: objects a process offers under an item name, found again by the
// display name of that name's item moniker ("!" followed by the name).
//
// The table is this process's own: an object registered by another process is not found here,
// since objects are not carried between processes.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// Registers `object` under the item moniker named `itemName` and answers the cookie that revokes
// it. E_INVALIDARG without object or name, E_POINTER without cookie. A name may be registered
// more than once; the latest registration is the one found.
HRESULT RegisterRunningObject(std::u16string_view itemName, IUnknown* object, DWORD* cookie);
// E_INVALIDARG for a cookie that registers nothing.
HRESULT RevokeRunningObject(DWORD cookie);
// The object registered under the moniker whose display name is `displayName`, with a reference;
// MK_E_UNAVAILABLE (and null) when none is, E_POINTER without output.
HRESULT GetRunningObject(std::u16string_view displayName, IUnknown** object);
