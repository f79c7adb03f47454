// Sources of one capture device or one external source share the engine objects of one
// preloaded entry of the owner: the look-up finds (or preloads) the entry and takes its objects
// while it is ready, or only its graph while it is not, so that the items report why.
#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/video_item.h"
#include "sources/video_source.h"

bool CVideoSource::RunSharedLookup(HRESULT& result) {
    if (owner == nullptr) {
        return false;
    }
    CAutoLock sourcesLock(&owner->m_sourcesLock);
    PreloadedSourceMap& map = owner->m_preloadedSources;
    const CString id = BuildObjectId();
    auto found = map.find(id);
    if (found == map.end()) {
        const HRESULT hr = owner->PreloadSource(map, *this, owner->m_sourceGraphsDirty);
        if (FAILED(hr)) {
            result = hr;
            return true;
        }
        found = map.find(id);
    }
    if (found == map.end()) {
        return false;
    }
    const PreloadedSourceEntry& entry = found->second;
    graphObject = entry.graph;
    if (entry.readyState == 1) {
        sharedState = 1;
        objectId = id;
        {
            CAutoLock renderLock(GetRenderLock());
            renderObject = entry.renderObject;
        }
        nativeSize = entry.nativeSize;
        audioOnly = entry.audioOnly ? 1 : 0;
        // The source's own settings go to the shared objects it now shows. A setting the shared
        // graph is not built for asks no rebuild here (the creation holds them): sources of one
        // device that differ would otherwise rebuild it in turn without end.
        ApplyVolume();
        ApplyPostProcessParams();
        ApplyYuvToRgb();
        ApplyStreamDelay();
        ApplyFrameRateConversion();
        ApplyAudioDelay();
        ApplyAudioGain();
        ApplyRotation();
        // Without a shown user this would pause the device; ApplyRunState leaves it running
        // while another source shows it.
        ApplyRunState();
    } else {
        sharedState = SharedStateForEntryState(entry.readyState);
    }
    result = S_OK;
    return true;
}

bool CVideoSource::IsSharedGraphShownElsewhere() const {
    if (sharedState == 0 || !graphObject || owner == nullptr) {
        return false;
    }
    bool shown = false;
    owner->presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const CVideoSource* other = item->source.Get();
            shown = shown || (other != nullptr && other != this && other->shownUsers > 0 &&
                              other->graphObject == graphObject);
        }
    });
    return shown;
}
