// The rule every key of a named-text store follows ("videoitemprop:", "protectedprop:", "html:",
// "htmlurl:", "htmlparams:", "presproperty:"): a read of an absent name gives the empty text; a
// write of the empty text erases the name; any other write stores the text.
#pragma once

#include <map>

#include "htmlui/page_text_store_bounds.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// What the host's own stores hold at most: as many names as a page's store, but entries long
// enough for whole pages of markup.
inline constexpr TextStoreBounds kHostTextStoreBounds{kMaxPageStoreNames, 1u << 20};

// Reads `name` into `value` (`read`) or writes `value` under it, in `store`, whose lock the
// caller holds. S_OK; kPageStoreFull, with nothing changed, for a write past `bounds`.
HRESULT AccessStoredText(std::map<CString, CString>& store, const CString& name, CString& value,
                         bool read, const TextStoreBounds& bounds);
