// Keeping the sources in step with the preloaded sources map: preloading an entry, muting the
// entries the program view does not show, restarting sources whose entry changed state, and the
// scene refreshes that follow item and source changes. The sources lock is taken first; the
// render lock is only taken inside the scene notifications, after it.
#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "app/preloaded_source_frame_callback.h"
#include "app/preloaded_sources.h"
#include "app/scene_collection.h"
#include "items/video_item.h"
#include "records/object_id.h"
#include "sources/video_source.h"

HRESULT CHaldorDlg::PreloadSource(PreloadedSourceMap& map, const CVideoSourcePlace& settings,
                                  INT& reload) {
    const CString kind = GetItemSourceKind(settings.type, settings.item);
    const CString id = settings.BuildObjectId();
    if (id.IsEmpty() || map.count(id) != 0) {
        return E_INVALIDARG;
    }
    PreloadedSourceEntry entry;
    entry.cookie = NewPreloadedEntryCookie();
    entry.sharingKind = kind;
    entry.frameCallback = new CZorvicPreloadedSourceId(id, this);
    const HRESULT built = BuildPreloadedEntry(id, settings, entry);
    ApplyPreloadBuildResult(built, entry.readyState, reload);
    map.emplace(id, std::move(entry));
    return S_OK;
}

HRESULT CHaldorDlg::BuildPreloadedEntry(const CString& sharingId, const CVideoSourcePlace& settings,
                                        PreloadedSourceEntry& entry) {
    return BuildLiveSourceGraph(sharingId, settings, entry);
}

void CHaldorDlg::ApplySourceVolumes() {
    CAutoLock sourcesLock(&m_sourcesLock);
    std::map<CString, IJXMediaGraph*> unshown;
    for (const auto& [id, entry] : m_preloadedSources) {
        unshown.emplace(id, entry.EffectiveGraph());
    }
    ComPtr<CVideoPlaceConfig> programScene;
    if (!m_views.empty()) {
        m_views.front()->GetScene(programScene, false);
    }
    const auto keepShown = [&unshown](const CVideoPlaceConfig& scene) {
        for (const ComPtr<CVideoItem>& item : scene.items) {
            if (item->source) {
                unshown.erase(item->source->BuildObjectId());
            }
        }
    };
    if (programScene) {
        keepShown(*programScene);
        for (const ComPtr<CVideoItem>& item : programScene->items) {
            if (item->source && item->source->type == SOURCE_KIND_GROUP &&
                item->source->nestedScene) {
                keepShown(*item->source->nestedScene);
            }
        }
    }
    for (const auto& [id, graph] : unshown) {
        if (graph != nullptr) {
            graph->SetInt(u"target\\audio\\volume", -10000);
        }
    }
}

INT CHaldorDlg::RestartChangedExtSources() {
    CAutoLock sourcesLock(&m_sourcesLock);
    std::vector<ComPtr<CVideoSource>> restarted;
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            CVideoSource* source = item->source.Get();
            if (source == nullptr || source->sharedState == 0) {
                continue;
            }
            const auto entry = m_preloadedSources.find(source->BuildObjectId());
            if (entry == m_preloadedSources.end() ||
                !SourceNeedsRestart(entry->second.readyState, source->sharedState)) {
                continue;
            }
            const ComPtr<CVideoSource> held(source);
            source->Reload();
            restarted.push_back(held);
        }
    });
    std::vector<ComPtr<CVideoPlaceConfig>> scenes;
    for (const ComPtr<CVideoSource>& source : restarted) {
        AddScenesOfItems(scenes, *source);
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : scenes) {
        scene->NotifyChanged();
    }
    return 0;
}

HRESULT CHaldorDlg::RefreshItemScenes(CVideoItem* item, BOOL allItems) {
    if (item == nullptr) {
        return E_POINTER;
    }
    if (allItems) {
        return RefreshScenesOfItems(item->source.Get());
    }
    const ComPtr<CVideoPlaceConfig> scene(item->scene);
    if (scene) {
        scene->NotifyChanged();
    }
    return S_OK;
}

HRESULT RefreshScenesOfItems(CVideoSource* source) {
    if (source == nullptr) {
        return E_POINTER;
    }
    // Each scene once, at the place of its last item.
    std::vector<ComPtr<CVideoPlaceConfig>> scenes;
    for (CVideoItem* item : source->items) {
        if (item->scene == nullptr) {
            continue;
        }
        std::erase_if(scenes, [item](const auto& entry) { return entry.Get() == item->scene; });
        scenes.emplace_back(item->scene);
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : scenes) {
        scene->NotifyChanged();
    }
    return S_OK;
}

bool FindPreloadedEntry(CHaldorDlg& owner, CVideoSource& source, BYTE& sharedState,
                        CString& externalSourcePage) {
    CAutoLock sourcesLock(&owner.m_sourcesLock);
    const auto entry = owner.m_preloadedSources.find(source.BuildObjectId());
    if (entry == owner.m_preloadedSources.end()) {
        return false;
    }
    sharedState = source.sharedState;
    externalSourcePage = ExternalSourcePageForState(entry->second.externalSource, sharedState);
    return true;
}
