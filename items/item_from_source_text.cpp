#include "items/item_from_source_text.h"

#include <iterator>

#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "scenes/scene_config.h"

HRESULT CreateItemFromSpec(CVideoPlaceConfig* scene, const ItemAddRequest& request,
                           const WCHAR* text, const WCHAR* displayName, SourceKind kind,
                           ComPtr<CVideoItem>* item) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    if (scene->placeholder) {
        return E_FAIL;
    }
    if (text == nullptr) {
        return E_POINTER;
    }
    const INT count = static_cast<INT>(scene->items.size());
    const INT fromEnd =
        request.listPosition >= 0 && request.listPosition <= count ? request.listPosition : 0;

    ComPtr<CVideoItem> created;
    HRESULT hr = CreateVideoItem(created);
    if (FAILED(hr)) {
        return hr;
    }
    hr = created->source->SetSourceText(text, kind);
    if (FAILED(hr)) {
        return hr;
    }
    scene->MakeUniqueItemName(created->source->name, displayName != nullptr ? displayName : text);
    created->zorder = count - fromEnd;
    created->SetSceneConfig(scene);
    // The source lists its items; the one made with the item has no other.
    created->source->AttachItem(created.Get());
    {
        CAutoLock lock(scene->GetRenderLock());
        scene->items.insert(std::next(scene->items.begin(), count - fromEnd), created);
    }
    scene->UpdateItemHiddenHold(created.Get());
    scene->UpdateItemActivation(created.Get());
    scene->NotifyChanged();
    if (item != nullptr) {
        *item = created;
    }
    return S_OK;
}
