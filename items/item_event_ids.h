// The ids that stand for items in the messages posted about them: an item may be released while
// such a message waits, so the message carries the item's id among the live objects
// (common/util/live_object_ids.h) and its handler asks FindItemByEventId.
#pragma once

#include "common/util/live_object_ids.h"
#include "platform/com/com_ptr.h"

class CVideoItem;

using ItemEventId = LiveObjectId;

// The live item with that id, with a new reference; none for an id that never was (0 included)
// or whose item is released.
ComPtr<CVideoItem> FindItemByEventId(ItemEventId id);

// An item's entry among the live items, held as the item's last member.
using ItemEventRegistration = LiveObjectIds<CVideoItem>::Registration;
