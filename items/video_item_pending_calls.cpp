#include "items/video_item_pending_calls.h"

#include "items/video_item.h"

namespace haldor::items {

void RefreshScenesHoldingItem(CVideoItem&) {}

bool AreOutlinesHidden(const CHaldorDlg*) {
    return false;
}

}  // namespace haldor::items
