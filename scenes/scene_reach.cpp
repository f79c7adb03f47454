#include "scenes/scene_reach.h"

#include <vector>

#include "items/video_item.h"
#include "scenes/presentation.h"

bool SceneReachesAnyOf(const CVideoPlacementXML& presentation, const CVideoPlaceConfig& from,
                       const std::unordered_set<const CVideoPlaceConfig*>& scenes) {
    std::unordered_set<const CVideoPlaceConfig*> visited{&from};
    // Plain pointers: the walk changes nothing, and every scene met is held by the presentation
    // or by the group source that nests it.
    std::vector<const CVideoPlaceConfig*> pending{&from};
    while (!pending.empty()) {
        const CVideoPlaceConfig* scene = pending.back();
        pending.pop_back();
        if (scenes.contains(scene)) {
            return true;
        }
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const CVideoSource* source = item->source.Get();
            const CVideoPlaceConfig* shown = nullptr;
            if (source != nullptr && source->type == SOURCE_KIND_GROUP) {
                shown = source->nestedScene.Get();
            } else if (source != nullptr && source->type == SOURCE_KIND_SCENE_REFERENCE) {
                shown = presentation.GetReferencedScene(source->item.GetString()).Get();
            }
            if (shown != nullptr && visited.insert(shown).second) {
                pending.push_back(shown);
            }
        }
    }
    return false;
}
