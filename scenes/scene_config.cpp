#include "scenes/scene_config.h"

#include <new>

// The items are objects of the scene-item subsystem; the scene needs their type to release
// them and to clear their pointer back to it.
#include "items/video_item.h"

CVideoPlaceConfig::~CVideoPlaceConfig() {
    // An item that someone else still holds must not keep pointing at a scene that is gone.
    for (const ComPtr<CVideoItem>& item : items) {
        if (item && item->scene == this) {
            item->scene = nullptr;
        }
    }
}

bool CVideoPlaceConfig::ExchangeXml(CXMLSerializeNode&) {
    return false;
}

HRESULT CreateVideoPlaceConfig(ComPtr<CVideoPlaceConfig>& scene) {
    scene.Reset();
    CVideoPlaceConfig* created = new (std::nothrow) CVideoPlaceConfig();
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    scene = created;
    return S_OK;
}
