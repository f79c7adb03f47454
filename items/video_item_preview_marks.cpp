// What the preview marks on an item, and the render text it reads of it.
#include "items/video_item.h"

HRESULT CVideoItem::SetHighlight(INT value) {
    CAutoLock lock(GetRenderLock());
    RefreshChildItems();
    for (const ComPtr<CVideoItem>& child : childItems) {
        if (const HRESULT hr = child->SetHighlight(value); FAILED(hr)) {
            return hr;
        }
    }
    highlightMarks[0] = value;
    return PushRenderObject();
}

CString CVideoItem::GetRenderText() const {
    CAutoLock lock(GetRenderLock());
    return placementText + outlineText;
}
