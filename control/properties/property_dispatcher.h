// The property dispatcher behind the main dialog's GetProperty, SetProperty and
// DispatchProperty, over a chain of key groups: keys are lower-cased, stripped of their leading
// modifiers ("tr:<token>|", "scenechange:<number>|"), checked against the deny list of their
// direction and handed to the first group of the chain that takes them.
#pragma once

#include <span>
#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// The dialog's chain, in the order the groups are tried, and its index.
std::span<const KeyGroup> DialogPropertyChain();
const KeyGroupIndex& DialogPropertyIndex();

// E_NOTIMPL when no group takes the key. Other results are the handler's, as they are.
HRESULT DispatchPropertyThrough(CHaldorDlg& dialog, const KeyGroupIndex& chain,
                                std::u16string_view key, CString& value, bool read, UINT level);
// A read: E_POINTER for a null key or out pointer; the value as a new BSTR of the text's whole
// length (embedded NULs kept) and S_OK on any success; on failure the out pointer is untouched.
HRESULT GetPropertyThrough(CHaldorDlg& dialog, const KeyGroupIndex& chain, const WCHAR* key,
                           BSTR* value, UINT level);
// A write: E_POINTER for a null key or value; S_OK on any success, announced as
// "OnPropertyChange" (unless the key begins "html:") with the key as the caller gave it and the
// value read back at the caller's level (PropertyChangeText). Failures announce nothing.
HRESULT SetPropertyThrough(CHaldorDlg& dialog, const KeyGroupIndex& chain, const WCHAR* key,
                           const WCHAR* value, UINT level);
