#include "items/item_from_source_text.h"

#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "scenes/scene_config.h"

HRESULT CreateItemFromSpec(CVideoPlaceConfig* scene, const ItemAddRequest&, const WCHAR* text,
                           SourceKind kind, ComPtr<CVideoItem>* item) {
    if (scene == nullptr || text == nullptr) {
        return E_POINTER;
    }
    ComPtr<CVideoItem> created;
    HRESULT hr = CreateVideoItem(created);
    if (FAILED(hr)) {
        return hr;
    }
    hr = created->source->SetSourceText(text, kind);
    if (FAILED(hr)) {
        return hr;
    }
    created->SetSceneConfig(scene);
    {
        CAutoLock lock(scene->GetRenderLock());
        scene->items.push_back(created);
    }
    scene->NotifyChanged();
    if (item != nullptr) {
        *item = created;
    }
    return S_OK;
}
