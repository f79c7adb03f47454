#include <vector>

#include "items/video_item.h"
#include "sources/video_source.h"

HRESULT CVideoSource::ApplyToChildSources(const std::function<HRESULT(CVideoSource&)>& apply) {
    applyingToChildren = true;
    // A copy: an applier may change which items show a source.
    const std::vector<ComPtr<CVideoItem>> shown(items.begin(), items.end());
    HRESULT result = S_OK;
    for (const ComPtr<CVideoItem>& item : shown) {
        const std::vector<ComPtr<CVideoItem>> children = item->childItems;
        for (const ComPtr<CVideoItem>& child : children) {
            CVideoItem::SyncChildPlacement(*item, *child);
            const ComPtr<CVideoSource> childSource = child->source;
            if (!childSource || childSource->applyingToChildren) {
                continue;
            }
            const HRESULT hr = apply(*childSource);
            if (FAILED(hr)) {
                result = hr;
                break;
            }
        }
        if (FAILED(result)) {
            break;
        }
    }
    applyingToChildren = false;
    return result;
}
