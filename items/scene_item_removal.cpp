// Clearing, searching and removing the items of scenes.
#include <iterator>
#include <vector>

#include "app/main_dialog.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/base/prefetch.h"
#include "scenes/presentation.h"
#include "scenes/scene_config.h"
#include "scenes/scene_views.h"
#include "scenes/video_dlg.h"

namespace {

// Items and their sources are large, and a scene's lie apart in memory: a clearing fetches the
// next item while it clears one.
void PrefetchItem(const CVideoItem& item) {
    haldor::PrefetchForWrite(&item);
    if (item.source) {
        haldor::PrefetchForWrite(item.source.Get());
    }
}

}  // namespace

void ClearSceneItems(CVideoPlaceConfig* scene) {
    if (scene == nullptr) {
        return;
    }
    const ComPtr<CVideoPlaceConfig> held(scene);
    CVideoPlaceConfig* defaultScene =
        scene->owner != nullptr ? scene->owner->presentation.defaultScene.Get() : nullptr;
    while (!scene->items.empty()) {
        const ComPtr<CVideoItem> item = scene->items.front();
        if (const auto next = std::next(scene->items.begin()); next != scene->items.end()) {
            PrefetchItem(**next);
        }
        item->ResetActivation();
        item->SetSceneConfig(defaultScene);
        item->SetOwnerFromScene();
        CAutoLock lock(scene->GetRenderLock());
        scene->items.pop_front();
    }
}

void ClearPlacementConfigs(CVideoPlacementXML& presentation) {
    while (!presentation.placements.empty()) {
        const ComPtr<CVideoPlaceConfig> scene = presentation.placements.front();
        ClearSceneItems(scene.Get());
        presentation.placements.pop_front();
    }
    while (!presentation.internalScenes.empty()) {
        const ComPtr<CVideoPlaceConfig> scene = presentation.internalScenes.begin()->second;
        ClearSceneItems(scene.Get());
        presentation.internalScenes.erase(presentation.internalScenes.begin());
    }
    // Clearing a scene may list a group's scene again as its items move to the default scene;
    // each pass empties a scene, so the list runs dry.
    while (!presentation.nestedScenes.empty()) {
        const ComPtr<CVideoPlaceConfig> scene = presentation.nestedScenes.front();
        presentation.nestedScenes.erase(presentation.nestedScenes.begin());
        ClearSceneItems(scene.Get());
    }
}

bool SceneContainsItem(const CVideoPlaceConfig* scene, const CVideoItem* item, bool searchGroups) {
    if (scene == nullptr || item == nullptr) {
        return false;
    }
    for (const ComPtr<CVideoItem>& listed : scene->items) {
        if (listed.Get() == item) {
            return true;
        }
    }
    if (!searchGroups) {
        return false;
    }
    for (const ComPtr<CVideoItem>& listed : scene->items) {
        const CVideoPlaceConfig* group = listed->GetGroupScene();
        if (group != nullptr && SceneContainsItem(group, item, false)) {
            return true;
        }
    }
    return false;
}

void SceneRemoveItem(CVideoPlaceConfig* scene, CVideoItem* item) {
    if (scene == nullptr || item == nullptr) {
        return;
    }
    const ComPtr<CVideoItem> held(item);
    const ComPtr<CVideoPlaceConfig> heldScene(scene);
    scene->DetachItem(item);
    ForEachWindowShowing(scene->owner, *scene,
                         [](CVideoDlg& window) { window.RefreshSourceList(); });
    if (scene->owner != nullptr) {
        scene->owner->UpdateSourceGraphs(0);
    }
}
