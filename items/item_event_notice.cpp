#include "items/item_event_notice.h"

#include <memory>

#include "common/util/text_helpers.h"
#include "control/events/app_event_queue.h"
#include "items/video_item.h"

void PostItemEvent(AppEventQueue& queue, CVideoItem* item) {
    auto entry = std::make_unique<AppEventQueueEntry>(AppEventKind::SetCurrentVideoItem, nullptr,
                                                      nullptr, nullptr, 0, 0);
    entry->item = item;
    queue.QueueEntry(std::move(entry));
}

void AnnounceItemRemoval(AppEventQueue& queue, CVideoItem& item) {
    PostItemEvent(queue, &item);
    CString itemId;
    GuidToString(itemId, item.id);
    CString sourceId;
    if (item.source) {
        GuidToString(sourceId, item.source->srcid);
    }
    CString text;
    text.Format(u"%s,srcid:%s", itemId.GetString(), sourceId.GetString());
    queue.NotifyItemRemoved(text.GetString());
    PostItemEvent(queue, nullptr);
}
