// The messages the engine objects of preloaded (shared) device and external sources post to the
// main dialog: their capture graph's events (1033) and their render object's state (1035). Both
// carry the entry's cookie, which the handler looks up under the sources lock, so a message for
// an entry that went meanwhile does nothing.
#include <algorithm>
#include <vector>

#include "app/graph_event_drain.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "app/process_queries.h"
#include "common/util/debug_log.h"
#include "common/util/text_escape.h"
#include "common/util/text_helpers.h"
#include "devices/capture_device_quirks.h"
#include "items/video_item.h"
#include "sources/video_source.h"

namespace {

// The capture graph's own events.
constexpr LONG kCaptureStopRequested = 259;
constexpr LONG kCaptureDeviceNotification = 0x8FD9;
constexpr LONG_PTR kCaptureDelayChanged = 110;
constexpr LONG_PTR kCaptureOutputFormatChanged = 305;
constexpr LONG kTimestampsRepaired = 0x8001;
// The processing graph asks to be started over with this code.
constexpr LONG kProcessingRewind = 10;
// "source\interleaved" bits of an interleaved signal.
constexpr LONG kInterleavedBits = 0x5;

// Ready states an entry takes when its capture graph stops: an event ended it, or it was asked
// to stop without a signal.
constexpr BYTE kStoppedByEvent = 0;
constexpr BYTE kStoppedWithoutSignal = 3;

bool EndsGraph(LONG code) {
    return code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT ||
           code == EC_DEVICE_LOST;
}

// Keeps why a device graph ended in the entry's status; true for the codes that end it.
bool NoteGraphEnd(LONG code, LONG_PTR param1, PreloadedSourceEntry& entry) {
    if (code == EC_COMPLETE) {
        entry.detailText.Empty();
        entry.statusText.Format(u"complete:%d", static_cast<INT>(param1));
    } else if (code == EC_USERABORT) {
        entry.statusText = u"userabort";
    } else if (code == EC_ERRORABORT) {
        entry.statusText.Format(u"errorabort:%d", static_cast<INT>(param1));
    } else if (code == EC_DEVICE_LOST) {
        entry.statusText = u"devicelost";
    }
    return EndsGraph(code);
}

// What one drain of the capture graph's events asks for.
struct CaptureGraphEvents {
    bool stoppedByEvent = false;
    bool stopRequested = false;
    bool restart = false;
};

// The source text of the first item, walking every scene, whose source shares the entry
// `sharingId` names; empty for none.
CString FindSharedSourceText(const CVideoPlacementXML& presentation, const CString& sharingId) {
    CString text;
    bool found = false;
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (!found && item->source && item->source->BuildObjectId() == sharingId) {
                text = item->source->item;
                found = true;
            }
        }
    });
    return text;
}

}  // namespace

void CHaldorDlg::OnSharedGraphEvent(LPARAM cookie) {
    const auto entryCookie = static_cast<UINT_PTR>(cookie);
    CAutoLock sourcesLock(&m_sourcesLock);
    auto found = FindPreloadedEntryByCookie(m_preloadedSources, entryCookie);
    if (found == m_preloadedSources.end()) {
        return;
    }
    if (found->second.graph) {
        HandleCaptureGraphEvents(found->first, found->second);
    }
    // Restarting the changed sources may have changed the map: look again after each step.
    // The decode graph posts only when its queue fills from empty, so it is drained each time
    // too, or its events would never be posted again.
    found = FindPreloadedEntryByCookie(m_preloadedSources, entryCookie);
    if (found != m_preloadedSources.end() && found->second.decodeGraph) {
        HandleDecodeGraphEvents(found->first, found->second);
    }
    found = FindPreloadedEntryByCookie(m_preloadedSources, entryCookie);
    if (found != m_preloadedSources.end() && found->second.processingGraph) {
        HandleProcessingGraphEvents(found->second);
    }
    found = FindPreloadedEntryByCookie(m_preloadedSources, entryCookie);
    if (found != m_preloadedSources.end()) {
        const PreloadedSourceEntry& entry = found->second;
        if (entry.sharedGraph && entry.sharedGraph != entry.graph) {
            DrainGraphEvents(*entry.sharedGraph, [](LONG, LONG_PTR, LONG_PTR) {});
        }
    }
}

void CHaldorDlg::HandleCaptureGraphEvents(const CString& entrySharingId,
                                          PreloadedSourceEntry& entry) {
    // Copied and held: the entry lets go of its graph below, and the map may change.
    const CString sharingId = entrySharingId;
    const ComPtr<IJXMediaGraph> graph = entry.graph;
    CaptureGraphEvents seen;
    DrainGraphEvents(*graph, [&](LONG code, LONG_PTR param1, LONG_PTR) {
        if (NoteGraphEnd(code, param1, entry)) {
            seen.stoppedByEvent = true;
        } else if (code == kCaptureStopRequested) {
            seen.stopRequested = true;
        } else if (code == kCaptureDeviceNotification && param1 == kCaptureDelayChanged) {
            m_appEventQueue.PostAppOnEvent(u"global:elgato_delay_changed",
                                           FindSharedSourceText(presentation, sharingId), nullptr);
            seen.restart = true;
        } else if (code == kCaptureDeviceNotification && param1 == kCaptureOutputFormatChanged) {
            LONG interleaved = 0;
            const bool isInterleaved =
                SUCCEEDED(graph->GetInt(u"source\\interleaved", &interleaved)) &&
                (interleaved & kInterleavedBits) != 0;
            KeepCaptureCardSetting(sharingId, *graph);
            if (isInterleaved) {
                seen.restart = true;
            } else {
                entry.statusText =
                    u"Elgato::VIDEO_CAPTURE_FILTER_NOTIFICATION_CAPTURE_OUTPUT_FORMAT_CHANGED";
                seen.stoppedByEvent = true;
            }
        } else if (code == kTimestampsRepaired) {
            ToMultiByte(u"checkTS fix\n");
            seen.restart = true;
        }
    });
    if (seen.stoppedByEvent || seen.stopRequested) {
        ReleaseStoppedDevice(sharingId, entry,
                             seen.stoppedByEvent ? kStoppedByEvent : kStoppedWithoutSignal);
    } else if (seen.restart) {
        StopGraph(*graph);
        RunGraph(*graph);
        if (entry.processingGraph) {
            StopGraph(*entry.processingGraph);
            RunGraph(*entry.processingGraph);
        }
    }
}

void CHaldorDlg::HandleDecodeGraphEvents(const CString& entrySharingId,
                                         PreloadedSourceEntry& entry) {
    // Copied and held: the entry lets go of its graphs below, and the map may change.
    const CString sharingId = entrySharingId;
    const ComPtr<IJXMediaGraph> graph = entry.decodeGraph;
    bool ended = false;
    DrainGraphEvents(*graph, [&](LONG code, LONG_PTR param1, LONG_PTR) {
        ended = NoteGraphEnd(code, param1, entry) || ended;
    });
    if (ended) {
        ReleaseStoppedDevice(sharingId, entry, kStoppedByEvent);
    }
}

void CHaldorDlg::ReleaseStoppedDevice(const CString& sharingId, PreloadedSourceEntry& entry,
                                      BYTE readyState) {
    // The rebuilt graph starts on the input the device's camera record keeps.
    entry.ReleaseDeviceGraphs(FindCameraRecord(sharingId));
    entry.readyState = readyState;
    entry.readyStateValue = 0;
    m_sourceGraphsDirty = 1;
    RestartChangedExtSources();
}

void CHaldorDlg::HandleProcessingGraphEvents(PreloadedSourceEntry& entry) {
    const ComPtr<IJXMediaGraph> graph = entry.processingGraph;
    bool ended = false;
    bool rewind = false;
    DrainGraphEvents(*graph, [&](LONG code, LONG_PTR, LONG_PTR) {
        ended = ended || EndsGraph(code);
        rewind = rewind || code == kProcessingRewind;
    });
    if (ended) {
        StopGraph(*graph);
        entry.processingGraph.Reset();
        entry.readyState = kStoppedByEvent;
        m_sourceGraphsDirty = 1;
        RestartChangedExtSources();
    } else if (rewind) {
        StopGraph(*graph);
        graph->SetInt64(u"stats\\graphtime", 0);
        RunGraph(*graph);
    }
}

void CHaldorDlg::OnSharedSourceState(WPARAM cookie, LPARAM state) {
    if (cookie == 0) {
        return;
    }
    CAutoLock sourcesLock(&m_sourcesLock);
    const auto found =
        FindPreloadedEntryByCookie(m_preloadedSources, static_cast<UINT_PTR>(cookie));
    if (found == m_preloadedSources.end() || !found->second.renderObject) {
        return;
    }
    PreloadedSourceEntry& entry = found->second;
    const bool external = entry.sharingKind == kExternalSourceSharingKind;
    if (state >= 0 && state <= 2) {
        if (!external) {
            return;
        }
        entry.readyState = static_cast<BYTE>(state);
        // The feed reports no connection while its application is not running.
        if (state == 0 && !entry.externalSource.apps.empty() &&
            !entry.externalSource.apps.front().imagename.IsEmpty()) {
            entry.readyState =
                IsProcessRunningByImageName(entry.externalSource.apps.front().imagename.GetString())
                    ? 0
                    : kStoppedWithoutSignal;
        }
        RestartChangedExtSources();
    } else if (state == 3) {
        ApplySharedSourceReady(found->first, entry);
    }
}

void CHaldorDlg::ApplySharedSourceReady(const CString& sharingId, PreloadedSourceEntry& entry) {
    const bool external = entry.sharingKind == kExternalSourceSharingKind;
    if (external) {
        SIZE size{0, 0};
        if (FAILED(entry.renderObject->GetPair(u"NativeSize", &size.cx, &size.cy))) {
            return;
        }
        entry.nativeSize = size;
    } else if (entry.sharingKind == kCaptureDeviceSharingKind) {
        IJXMediaGraph* picture =
            entry.processingGraph ? entry.processingGraph.Get() : entry.graph.Get();
        if (picture != nullptr) {
            picture->SetInt(u"target\\video\\update", 1);
        }
    }
    std::vector<ComPtr<CVideoItem>> sharingItems;
    std::vector<ComPtr<CVideoSource>> sharingSources;
    std::vector<ComPtr<CVideoPlaceConfig>> changedScenes;
    {
        CAutoLock renderLock(&m_renderLock);
        presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
            bool changed = false;
            for (const ComPtr<CVideoItem>& item : scene->items) {
                CVideoSource* source = item->source.Get();
                if (source == nullptr || source->BuildObjectId() != sharingId) {
                    continue;
                }
                if (external) {
                    source->nativeSize = entry.nativeSize;
                }
                if (m_eventHandlers.HasHandlers(u"")) {
                    CString itemId;
                    GuidToString(itemId, item->id);
                    CString escaped;
                    EscapeScriptString(escaped, itemId.GetString());
                    CString script;
                    script.Format(u"AppOnSourceSizeChanged('%s');", escaped.GetString());
                    m_eventHandlers.RunScript(script, u"");
                }
                sharingItems.push_back(item);
                if (std::find(sharingSources.begin(), sharingSources.end(), source) ==
                    sharingSources.end()) {
                    sharingSources.emplace_back(source);
                }
                changed = true;
            }
            if (changed) {
                changedScenes.push_back(scene);
            }
        });
    }
    // The rotation takes the render lock itself and tells the outputs that duplicate the source
    // outside it; each source once, however many items show it.
    for (const ComPtr<CVideoSource>& source : sharingSources) {
        source->ApplyRotation();
    }
    CAutoLock renderLock(&m_renderLock);
    for (const ComPtr<CVideoItem>& item : sharingItems) {
        item->UpdateRender();
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : changedScenes) {
        scene->NotifyChanged();
    }
}

void CHaldorDlg::KeepCaptureCardSetting(const CString& sharingId, IJXMediaGraph& captureGraph) {
    // The card changed its output format itself: its setting now is what a rebuild writes back.
    CVideoPlaceGlobalCam* camera = FindCameraRecord(sharingId);
    LONG setting = 0;
    if (camera != nullptr &&
        SUCCEEDED(ReadCaptureCardSetting(
            FindGraphPart<IUnknown>(captureGraph, u"Live:VideoSource").Get(), &setting))) {
        camera->aux2 = setting;
    }
}
