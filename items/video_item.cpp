#include "items/video_item.h"

#include <utility>

CVideoItem::CVideoItem(IUnknown* outer, HRESULT* status) : ComObject(outer) {
    ComPtr<CVideoSource> created;
    const HRESULT hr = CreateVideoSource(created);
    if (FAILED(hr)) {
        if (status != nullptr) {
            *status = hr;
        }
        return;
    }
    source = std::move(created);
}

void CVideoItem::SetSceneConfig(CVideoPlaceConfig* newScene) {
    scene = newScene;
    SetOwnerFromScene();
}

void CVideoItem::SetOwnerFromScene() {
    if (scene == nullptr || scene->owner == nullptr) {
        return;
    }
    owner = scene->owner;
    if (source) {
        source->owner = owner;
    }
}
