// The game capture options a game source hands its render object.
#include "items/video_item.h"
#include "sources/video_source.h"

HRESULT CVideoSource::ApplyGameCaptureParams(INT full) {
    for (CVideoItem* item : items) {
        for (const ComPtr<CVideoItem>& child : item->childItems) {
            CVideoItem::SyncChildPlacement(*item, *child);
            if (child->source) {
                const HRESULT hr = child->source->ApplyGameCaptureParams(full);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
    }
    if (!renderObject || type != SOURCE_KIND_GAME) {
        return 1;
    }
    renderObject->SetInt(u"params\\showmouse", GameCapShowMouse != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\gsalpha", GameCapAlpha != 0 ? 1 : 0);
    renderObject->SetInt(u"params\\gsftimemode", GameCapPlSmooth != 0 ? 1 : 0);
    renderObject->SetInt64(u"params\\gsftimelimit", GameCapFrameTimeLimit);
    // The full set also gives the capture companion its surface-sharing, encoding and size
    // parameters; no such companion exists here, and a companion that cannot be made is skipped.
    return S_OK;
}
