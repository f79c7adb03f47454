#include "items/item_event_ids.h"

#include "items/video_item.h"

ComPtr<CVideoItem> FindItemByEventId(ItemEventId id) {
    return LiveObjectIds<CVideoItem>::Find(id);
}
