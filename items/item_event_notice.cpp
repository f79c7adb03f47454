#include "items/item_event_notice.h"

#include <memory>

#include "control/events/app_event_queue.h"
#include "items/video_item.h"

void PostItemEvent(AppEventQueue& queue, CVideoItem* item) {
    auto entry = std::make_unique<AppEventQueueEntry>(AppEventKind::SetCurrentVideoItem, nullptr,
                                                      nullptr, nullptr, 0, 0);
    entry->item = item;
    queue.QueueEntry(std::move(entry));
}
