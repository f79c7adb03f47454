// Steps of a source's life that belong to parts of the program still to come: screen and game
// targets, the setting appliers and scene refreshes.
// Each does what the program holds today, so that each caller keeps its one call and only this file
// changes as those parts come.
#include "sources/source_pending_calls.h"

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "sources/video_source.h"

const CVideoItemPlace& EffectiveItemPlace(const CVideoItem& item) {
    return item;
}

bool IsItemVisible(const CVideoItem& item) {
    // The visibility in use follows the scene's current preset; reading it only refreshes the
    // item's cache of its active preset.
    return const_cast<CVideoItem&>(item).GetVisible() != 0;
}

void CVideoSource::UpdateSceneReferenceName() {
    if (type == SOURCE_KIND_SCENE_REFERENCE && owner != nullptr) {
        owner->presentation.FormatSceneTitleByRef(name, item.GetString());
    }
}
