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

bool CVideoItem::ExchangeXml(CXMLSerializeNode& node) {
    CVideoItemPlace::ExchangeXml(node);  // always true
    bool exchanged = true;
    if (source) {
        // The source's attributes share the item's element.
        CXMLSerializeNode sourceNode(node);
        exchanged = node.node && source->ExchangeXml(sourceNode);
    }
    const bool presetsExchanged =
        node.ExchangeCountedList(u"preset", presets, CreateVideoItemPreset);
    return exchanged && presetsExchanged;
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
