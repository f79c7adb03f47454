// What the item's property names run beyond their own files (the names themselves are rows of
// items/item_key_table.h).
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

class CVideoItem;

namespace haldor::items::props {

// The show and hide of an item with its own transition, when "visible" is set to `visible`
// (items/item_show_hide.cpp). S_OK.
HRESULT ShowOrHideItem(CVideoItem& item, INT visible);
// The item's source comes into sight in the program view's scene: it refreshes when set to, and
// its playback group runs when it ran before or starts when shown. The item has a source.
void StartSourceComingIntoSight(CVideoItem& item);

}  // namespace haldor::items::props
