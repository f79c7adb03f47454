// The notice that tells automation clients which item the events that follow concern. Callers
// post the item, raise their events, and post none afterwards.
#pragma once

class AppEventQueue;
class CVideoItem;

// Queues the current-item entry (none: no item) only while automation clients are attached.
void PostItemEvent(AppEventQueue& queue, CVideoItem* item);

// Tells the page and the automation clients that `item` is about to leave its scene: the item's
// notice, "%s,srcid:%s" with the item's and the source's braced ids, and the notice of none.
void AnnounceItemRemoval(AppEventQueue& queue, CVideoItem& item);
