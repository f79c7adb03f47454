#include "scenes/scene_playback.h"

#include "items/item_properties.h"
#include "items/item_replay_dump.h"
#include "items/video_item.h"
#include "scenes/scene_config.h"
#include "sources/video_source.h"

namespace {

// The nested scene a group item's source shows; null for every other item.
CVideoPlaceConfig* GroupSceneOf(const CVideoSource& source) {
    return source.type == SOURCE_KIND_GROUP ? source.nestedScene.Get() : nullptr;
}

// LastRunState of a source no save has given a run state yet.
constexpr INT kNoKeptRunState = -1;

}  // namespace

void CompleteItemPlayback(CVideoPlaceConfig*, CVideoItem* item) {
    CVideoSource* source = item->source.Get();
    if (source != nullptr && source->HasPlaybackSync()) {
        // The members show their whole pictures rather than wait for more.
        source->syncGroup->PutComplete(1000);
    }
}

void RestoreItemPlayback(CVideoPlaceConfig*, CVideoItem* item) {
    CVideoSource* source = item->source.Get();
    if (source == nullptr) {
        return;
    }
    // Media that kept no run state (a presentation written by hand, or saved while their scene
    // was not shown) start as a load of their scene starts them: shown in the program view's
    // scene with "StartOnLoad" on, they run; else they wait, as they were built.
    if (source->LastRunState == kNoKeptRunState && source->HasPlaybackSync() &&
        source->StartOnLoad != 0 && source->IsVisibleInCurrentScene()) {
        source->LastRunState = 1;
    }
    source->RestorePlayback();
    if (CVideoPlaceConfig* nested = GroupSceneOf(*source)) {
        nested->RestorePlayback();
    }
}

void ApplyItemPlaybackOnLoad(CVideoPlaceConfig*, CVideoItem* item) {
    CVideoSource* source = item->source.Get();
    if (source == nullptr) {
        return;
    }
    // What the next save and restore take as the run state the scene wants.
    source->LastRunState = source->StartOnLoad != 0 ? 1 : 0;
    const bool starts = source->StartOnLoad != 0 && source->IsVisibleInCurrentScene();
    const bool grouped = source->HasPlaybackSync();
    if (!starts && grouped && source->syncGroup->IsRunning()) {
        source->syncGroup->PauseAll();
    }
    if (source->RememberPosition == 0) {
        source->LastPosition = 0;
        if (grouped) {
            source->syncGroup->Seek(0);
        }
    }
    if (starts) {
        if (grouped && !source->syncGroup->IsRunning()) {
            source->syncGroup->RunAll();
        }
        if (source->type == SOURCE_KIND_OUTPUT_VIEWER) {
            if (source->DumpOnStart != 0) {
                ReplayDumpToFile(*item);
            }
            // The replay it shows runs from the scene's start.
            SetItemProperty(item, u"prop:ReplayActive", u"1", 255);
        }
    }
    if (CVideoPlaceConfig* nested = GroupSceneOf(*source)) {
        nested->ApplyPlaybackOnLoad();
    }
}

void PauseItemPlayback(CVideoPlaceConfig*, CVideoItem* item) {
    CVideoSource* source = item->source.Get();
    if (source == nullptr) {
        return;
    }
    if (source->HasPlaybackSync() && !source->IsUsedInCurrentScene()) {
        source->syncGroup->PauseAll();
    }
    if (CVideoPlaceConfig* nested = GroupSceneOf(*source)) {
        nested->PausePlayback();
    }
}

void CVideoPlaceConfig::RestorePlayback() {
    for (const ComPtr<CVideoItem>& item : items) {
        RestoreItemPlayback(this, item.Get());
    }
}

void CVideoPlaceConfig::ApplyPlaybackOnLoad() {
    for (const ComPtr<CVideoItem>& item : items) {
        ApplyItemPlaybackOnLoad(this, item.Get());
    }
}

void CVideoPlaceConfig::PausePlayback() {
    for (const ComPtr<CVideoItem>& item : items) {
        PauseItemPlayback(this, item.Get());
    }
}
