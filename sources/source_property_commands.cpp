// The command names of a source: "reconnect" and "noreconnect", sent after a device's property
// dialog closed (whether the device must be opened again), and "refresh", which rebuilds the
// source from its settings. Each is set only; a set ignores its value and answers S_OK.
#include <memory>
#include <string_view>
#include <vector>

#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "devices/capture_device_quirks.h"
#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "records/object_id.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/live_device_appliers.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

// The owner's preloaded entry of a shared capture device, under the sources lock the caller
// holds; none for another source, without owner, or when the map has no entry for it.
PreloadedSourceEntry* FindDeviceEntry(CVideoSource& source, const CString& classText) {
    if (classText != kCaptureDeviceSharingKind || source.owner == nullptr) {
        return nullptr;
    }
    PreloadedSourceMap& map = source.owner->m_preloadedSources;
    const auto found = map.find(source.BuildObjectId());
    return found == map.end() ? nullptr : &found->second;
}

// A device reopened after its dialog: an entry captured through the companion process is built
// again; another entry's capture card gets its crossbar routing again.
void ReconnectDeviceEntry(CVideoSource& source, const CString& classText) {
    ApplyLiveSourceTweaks(source, source.graphObject.Get());
    if (source.owner == nullptr) {
        return;
    }
    CHaldorDlg& owner = *source.owner;
    bool rebuild = false;
    {
        CAutoLock lock(&owner.m_sourcesLock);
        PreloadedSourceEntry* const entry = FindDeviceEntry(source, classText);
        if (entry == nullptr) {
            return;
        }
        if (entry->externalProcess) {
            entry->readyState = 2;
            entry->readyStateValue = 0;
            owner.m_sourceGraphsDirty = 1;
            rebuild = true;
        } else if (entry->graph) {
            if (const ComPtr<IAMCrossbar> crossbar =
                    FindGraphPart<IAMCrossbar>(*entry->graph.Get(), u"Live:VideoCrossbar1")) {
                RouteSpdifAudioCrossbar(source.item, crossbar.Get());
            }
        }
    }
    if (rebuild) {
        owner.UpdateSourceGraphs(0);
    }
}

bool SameTextNoCase(const CString& lowered, const CString& other) {
    CString text = other;
    text.MakeLower();
    return text == lowered;
}

// Items of other sources that show the same device redraw too; a view that showed only those
// rebuilds its objects, since none of this source's own redraws reached it.
void RedrawItemsOfSameText(CVideoSource& source) {
    if (source.owner == nullptr) {
        return;
    }
    CString lowered = source.item;
    lowered.MakeLower();
    for (const std::unique_ptr<CHaldorView>& view : source.owner->m_views) {
        ComPtr<CVideoPlaceConfig> scene;
        if (!view || !view->m_active || !view->m_videoDlg || FAILED(view->GetScene(scene, false)) ||
            !scene) {
            continue;
        }
        bool matched = false;
        bool ownItemShown = false;
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (!item->source) {
                continue;
            }
            if (item->source.Get() == &source) {
                ownItemShown = true;
            }
            if (SameTextNoCase(lowered, item->source->item)) {
                item->UpdateRender();
                matched = true;
            }
        }
        if (matched && !ownItemShown) {
            view->m_videoDlg->UpdateObjects();
        }
    }
}

HRESULT Reconnect(CVideoSource& source) {
    const CString classText = ClassifyDeviceSource(source);
    if (classText == kCaptureDeviceSharingKind) {
        ReconnectDeviceEntry(source, classText);
    }
    source.ApplyStreamDelay();
    source.ApplyFrameRateConversion();
    source.ApplyAudioDelay();
    source.ApplyAudioGain();
    for (CVideoItem* item : std::vector<CVideoItem*>(source.items.begin(), source.items.end())) {
        item->UpdateRender();
    }
    if (!classText.IsEmpty()) {
        RedrawItemsOfSameText(source);
    }
    source.ApplySmartCamSettings();
    source.ApplyDeviceProperties();
    source.ApplyBackgroundRemovalSettings();
    RefreshScenesOfItems(&source);
    source.SaveCaptureFormat();
    source.ApplyVolume();
    source.ApplyPostProcessParams();
    source.ApplyYuvToRgb();
    return S_OK;
}

HRESULT NoReconnect(CVideoSource& source) {
    source.ApplySmartCamSettings();
    source.ApplyDeviceProperties();
    source.ApplyBackgroundRemovalSettings();
    source.SaveCaptureFormat();
    return S_OK;
}

// A shared device's entry lets go of its graphs, keeping the device's settings first, and is
// built again by the source graph upkeep. The sources lock is let go before the upkeep, which
// takes it itself, and before any render work.
void ReleaseDeviceEntryForRebuild(CVideoSource& source) {
    if (source.owner == nullptr) {
        return;
    }
    CHaldorDlg& owner = *source.owner;
    {
        CAutoLock lock(&owner.m_sourcesLock);
        PreloadedSourceEntry* const entry = FindDeviceEntry(source, ClassifyDeviceSource(source));
        if (entry == nullptr) {
            return;
        }
        source.SaveDeviceSettings();
        entry->ReleaseDeviceGraphs(owner.FindCameraRecord(source.BuildObjectId()));
        entry->readyState = kPreloadRestartPending;
        entry->readyStateValue = 0;
        owner.m_sourceGraphsDirty = 1;
    }
    owner.RestartChangedExtSources();
    owner.UpdateSourceGraphs(0);
}

void ReloadForItems(CVideoSource& source) {
    source.Reload();
    source.ApplyVolume();
    source.RestorePlayback();
    RefreshScenesOfItems(&source);
}

HRESULT Refresh(CVideoSource& source) {
    source.SaveState();
    ReleaseDeviceEntryForRebuild(source);
    INT animated = 0;
    CCritSec* const renderLock = source.GetRenderLock();
    // A picture is swapped under the render lock, so the render thread never draws it half made.
    if (source.ResolveKind(animated) == SOURCE_KIND_PICTURE && renderLock != nullptr) {
        CAutoLock lock(renderLock);
        ReloadForItems(source);
    } else {
        ReloadForItems(source);
    }
    return S_OK;
}

}  // namespace

void AppendSourceCommandRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"reconnect",
                    kWholeName,
                    kSetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall&) {
                        return Reconnect(source);
                    },
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"any value: after the device's settings dialog closed, opens the device "
                    u"again and applies every setting to it"});
    rows.push_back({u"noreconnect",
                    kWholeName,
                    kSetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall&) {
                        return NoReconnect(source);
                    },
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"any value: after the device's settings dialog closed, keeps the device "
                    u"open and applies its effect settings and format"});
    rows.push_back(
        {u"refresh",
         kWholeName,
         kSetOnly,
         [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall&) { return Refresh(source); },
         {},
         u"any value: builds the source again from its settings"});
}

}  // namespace haldor::sources::props
