// The "itempropchange" event a page listening to an item hears after a property of the item, or
// of the source it shows, was set.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoItem;

// Runs "OnEvent('itempropchange', id, name, old, new);" in the item's sinks. Every part is
// escaped, the name too: names of open families ("presproperty:…") come from the caller, and a
// quote in one must not end the literal and run script in every listening page.
void RunItemPropChangeEvent(CVideoItem& item, const WCHAR* name, const CString& oldValue,
                            const CString& newValue);
