// Keeping the preloaded sources map in step with the items: one entry for every shared source an
// item shows, none for a source no item shows any more. Runs after scene, item, device and
// presentation changes, and from the timers while an entry waits to be built.
#include <map>
#include <set>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/video_item.h"
#include "records/object_id.h"
#include "sources/video_source.h"

namespace {

// The sharing ids of the sources an HTML page works with through an item, in any scene or in
// the scene a view shows; their device graphs must not be rebuilt under the page. One walk, so
// that the run stays linear in the items however many entries wait to be built.
std::set<CString> SharingIdsAttachedToPages(const CHaldorDlg& dialog) {
    std::set<CString> ids;
    const auto collect = [&ids](const CVideoPlaceConfig* scene) {
        if (scene == nullptr) {
            return;
        }
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const CVideoSource* source = item->source.Get();
            if (source != nullptr && item->attachCount.load() > 0) {
                ids.insert(source->BuildObjectId());
            }
        }
    };
    dialog.presentation.ForEachScene(collect);
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        ComPtr<CVideoPlaceConfig> shown;
        if (view && SUCCEEDED(view->GetScene(shown, false))) {
            collect(shown.Get());
        }
    }
    return ids;
}

}  // namespace

INT CHaldorDlg::UpdateSourceGraphs(INT mode) {
    CAutoLock sourcesLock(&m_sourcesLock);
    PreloadedSourceMap kept;
    INT dirty = 0;
    bool changed = false;
    // With "remembercams" the records of devices no item shows stay in the presentation; without
    // it only the records of the devices met here survive the run.
    const bool rememberCameras = m_settings.m_rememberCameras != 0;
    std::map<CString, CVideoPlaceGlobalCam>& cameras = presentation.global.cameras;
    // The records are kept in place, not copied aside: building a device may change its record.
    std::set<CString> camerasMet;
    const std::set<CString> attachedToPages = SharingIdsAttachedToPages(*this);

    const auto reconcile = [&](const CVideoSourcePlace& settings) {
        const CString kind = GetItemSourceKind(settings.type, settings.item);
        const CString id = settings.BuildObjectId();
        if (id.IsEmpty()) {
            return;
        }
        const CVideoPlaceGlobalCam* camera = nullptr;
        if (kind == kCaptureDeviceSharingKind) {
            camera = &cameras.try_emplace(id, NewCameraRecord(id)).first->second;
            camerasMet.insert(id);
        }
        if (kept.contains(id)) {
            return;
        }
        const auto existing = m_preloadedSources.find(id);
        if (existing == m_preloadedSources.end()) {
            PreloadSource(kept, settings, dirty);
            changed = true;
            return;
        }
        PreloadedSourceEntry entry = existing->second;
        if (entry.readyState == 1) {
            const bool rebuild = kind == kCaptureDeviceSharingKind && mode == 1 && entry.graph;
            if (rebuild && FAILED(RebuildDeviceGraph(entry, settings, *camera))) {
                // A device that cannot restart is built afresh, as on its first use.
                existing->second.StopHwEncoder();
                m_preloadedSources.erase(existing);
                PreloadSource(kept, settings, dirty);
                changed = true;
                return;
            }
            kept.emplace(id, std::move(entry));
            return;
        }
        if (attachedToPages.contains(id)) {
            dirty = 1;
        } else {
            ApplyPreloadBuildResult(BuildPreloadedEntry(id, settings, entry), entry.readyState,
                                    dirty);
            changed = true;
        }
        kept.emplace(id, std::move(entry));
    };
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (const ComPtr<CVideoSource> source = item->source) {
                reconcile(*source);
            }
        }
    });

    for (auto& [id, entry] : m_preloadedSources) {
        if (!kept.contains(id)) {
            entry.StopHwEncoder();
        }
    }
    m_preloadedSources = std::move(kept);
    m_sourceGraphsDirty = dirty;
    if (!rememberCameras) {
        std::erase_if(cameras, [&camerasMet](const auto& record) {
            return !camerasMet.contains(record.first);
        });
    }
    ApplySourceVolumes();
    if (changed) {
        RestartChangedExtSources();
    }
    return 0;
}
