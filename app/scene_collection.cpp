#include "app/scene_collection.h"

#include <algorithm>

#include "items/video_item.h"
#include "sources/video_source.h"

void AddSceneOnce(std::vector<ComPtr<CVideoPlaceConfig>>& scenes, CVideoPlaceConfig* scene) {
    if (scene == nullptr) {
        return;
    }
    const bool listed = std::any_of(scenes.begin(), scenes.end(),
                                    [scene](const auto& entry) { return entry.Get() == scene; });
    if (!listed) {
        scenes.emplace_back(scene);
    }
}

void AddScenesOfItems(std::vector<ComPtr<CVideoPlaceConfig>>& scenes, const CVideoSource& source) {
    for (CVideoItem* item : source.items) {
        AddSceneOnce(scenes, item->scene);
    }
}
