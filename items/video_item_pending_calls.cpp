#include "items/video_item_pending_calls.h"

#include "items/video_item.h"

namespace haldor::items {

HRESULT RecomposeRenderObject(CVideoItem&) {
    return S_OK;
}

void RefreshScenesHoldingItem(CVideoItem&) {}

}  // namespace haldor::items
