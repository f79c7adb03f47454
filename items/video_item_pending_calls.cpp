#include "items/video_item_pending_calls.h"

#include "items/video_item.h"

namespace haldor::items {

ColorCorrection AnimatedColorCorrection(CVideoItem& item) {
    return ColorCorrection{item.GetBrightness(), item.GetContrast(), item.GetHue(),
                           item.GetSaturation(), item.cc_dynamicrange != 0};
}

HRESULT RecomposeRenderObject(CVideoItem&) {
    return S_OK;
}

void RefreshScenesHoldingItem(CVideoItem&) {}

}  // namespace haldor::items
