// Timer 105: the health of the capture devices the preloaded sources share. Under the sources
// lock each device graph is checked for sound drift, an unplugged device, a turned camera and a
// changed input; a device found broken is released so that the source graph upkeep builds it
// again, which runs after the lock is let go (it takes the lock itself).
#include <set>
#include <vector>

#include "app/device_health_checks.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "app/scene_collection.h"
#include "devices/capture_device_quirks.h"
#include "items/video_item.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/kernel/wait.h"
#include "scenes/haldor_view.h"
#include "sources/video_source.h"

namespace {

// A drifting sound clock is brought back in step by running the graph anew.
void RestartIfDrifting(IJXMediaGraph& graph) {
    const ComPtr<IAMAudioRendererStats> stats =
        FindGraphPart<IAMAudioRendererStats>(graph, u"Render:AudioRenderer");
    DWORD drift = 0;
    DWORD unused = 0;
    if (stats && SUCCEEDED(stats->GetStatParam(kAudioDriftStatistic, &drift, &unused)) &&
        AudioDriftExceeded(drift)) {
        graph.SetText(u"state\\state", u"stopped");
        graph.SetText(u"state\\state", u"running");
    }
}

bool DeviceIsGone(IJXMediaGraph& graph) {
    const ComPtr<IKsControl> control = FindGraphPart<IKsControl>(graph, u"Live:VideoCapturePin");
    if (!control) {
        return false;
    }
    KSPROPERTY property{KSPROPSETID_Connection, KSPROPERTY_CONNECTION_STATE, KSPROPERTY_TYPE_GET};
    ULONG state = 0;
    ULONG returned = 0;
    return control->KsProperty(&property, sizeof(property), &state, sizeof(state), &returned) ==
           kCaptureDeviceGone;
}

// The picture size the device delivers: its capture pin's format, else, once frames came, the
// size the render object shows.
SIZE DeliveredSize(IJXMediaGraph& graph, const PreloadedSourceEntry& entry) {
    SIZE size{0, 0};
    if (const ComPtr<IPin> pin = FindGraphPart<IPin>(graph, u"Live:VideoCapturePin")) {
        AM_MEDIA_TYPE type{};
        if (SUCCEEDED(pin->ConnectionMediaType(&type))) {
            size = CaptureFormatSize(type);
            FreeMediaType(type);
        }
    }
    if (size.cx > 0 && size.cy > 0) {
        return size;
    }
    LONGLONG frames = 0;
    LONG width = 0;
    LONG height = 0;
    if (entry.sourceObject && SUCCEEDED(entry.sourceObject->GetInt64(u"stats\\frames", &frames)) &&
        frames != 0 && entry.renderObject &&
        SUCCEEDED(entry.renderObject->GetPair(u"target\\video\\native", &width, &height)) &&
        width > 0 && height > 0) {
        return {width, height};
    }
    return size;
}

}  // namespace

void CHaldorDlg::OnDeviceHealthTimer() {
    bool restarted = false;
    {
        CAutoLock sourcesLock(&m_sourcesLock);
        const std::set<CString> heldInput = DevicesWithHeldInput();
        for (auto& [sharingId, entry] : m_preloadedSources) {
            if (entry.sharingKind != kCaptureDeviceSharingKind) {
                continue;
            }
            if (CheckSharedDevice(sharingId, entry, !heldInput.contains(sharingId))) {
                ReleaseBrokenDevice(sharingId, entry);
                restarted = true;
            }
        }
    }
    if (restarted) {
        RestartChangedExtSources();
        UpdateSourceGraphs(0);
    }
}

bool CHaldorDlg::CheckSharedDevice(const CString& sharingId, PreloadedSourceEntry& entry,
                                   bool inputChecksAllowed) {
    const ComPtr<IJXMediaGraph> graph = entry.graph;
    if (!graph) {
        return false;
    }
    RestartIfDrifting(*graph);
    bool restart = DeviceIsGone(*graph);
    if (entry.deviceEvent != nullptr &&
        WaitForSingleObject(entry.deviceEvent, 0) == WAIT_OBJECT_0) {
        FollowCameraRoll(sharingId, entry, *graph);
    }
    CVideoPlaceGlobalCam* camera = FindCameraRecord(sharingId);
    if (camera != nullptr && inputChecksAllowed) {
        const SIZE size = DeliveredSize(*graph, entry);
        const ComPtr<IKsPropertySet> properties =
            FindGraphPart<IKsPropertySet>(*graph, u"Live:VideoSource");
        if (properties && size.cx > 0 && size.cy > 0 &&
            CheckCaptureInputSize(*camera, properties.Get(), size.cx, size.cy) == 0) {
            restart = true;
        }
        const ComPtr<IAMCrossbar> crossbar =
            FindGraphPart<IAMCrossbar>(*graph, u"Live:VideoCrossbar1");
        if (crossbar && properties &&
            PollCaptureSignalProperty(*camera, crossbar.Get(), properties.Get()) == 0) {
            restart = true;
        }
    }
    return restart;
}

void CHaldorDlg::FollowCameraRoll(const CString& sharingId, PreloadedSourceEntry& entry,
                                  IJXMediaGraph& graph) {
    const ComPtr<IAMCameraControl> control =
        FindGraphPart<IAMCameraControl>(graph, u"Live:VideoSource");
    long roll = 0;
    long flags = 0;
    if (!control || FAILED(control->Get(CameraControl_Roll, &roll, &flags)) ||
        roll == entry.lastCameraRoll) {
        return;
    }
    entry.lastCameraRoll = roll;
    std::vector<ComPtr<CVideoSource>> turned;
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            const ComPtr<CVideoSource> source = item->source;
            if (source && source->BuildObjectId() == sharingId && source->SetRotation(roll) != 0) {
                turned.push_back(source);
            }
        }
    });
    for (const ComPtr<CVideoSource>& source : turned) {
        source->ApplyRotation();
        const std::vector<ComPtr<CVideoItem>> items(source->items.begin(), source->items.end());
        for (const ComPtr<CVideoItem>& item : items) {
            item->UpdateRender();
        }
        RefreshScenesOfItems(source.Get());
    }
}

std::set<CString> CHaldorDlg::DevicesWithHeldInput() {
    // A page attached to an item, or an item that keeps its size by hand, owns the input
    // format: the checks must not restart the device under it. One walk for all devices, so
    // that a presentation of many devices costs one pass per tick.
    std::set<CString> held;
    const auto collect = [&held](const CVideoPlaceConfig& scene) {
        for (const ComPtr<CVideoItem>& item : scene.items) {
            const CVideoSource* source = item->source.Get();
            if (source != nullptr && (item->attachCount.load() > 0 || source->autoresdet == 0)) {
                const CString id = source->BuildObjectId();
                if (!id.IsEmpty()) {
                    held.insert(id);
                }
            }
        }
    };
    std::set<CVideoPlaceConfig*> walked;
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        walked.insert(scene);
        collect(*scene);
    });
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        ComPtr<CVideoPlaceConfig> shown;
        if (view && SUCCEEDED(view->GetScene(shown, false)) && shown &&
            walked.insert(shown.Get()).second) {
            collect(*shown);
        }
    }
    return held;
}

CVideoPlaceGlobalCam* CHaldorDlg::FindCameraRecord(const CString& sharingId) {
    const auto found = presentation.global.cameras.find(sharingId);
    return found == presentation.global.cameras.end() ? nullptr : &found->second;
}

void CHaldorDlg::ReleaseBrokenDevice(const CString& sharingId, PreloadedSourceEntry& entry) {
    entry.ReleaseDeviceGraphs(FindCameraRecord(sharingId));
    entry.readyState = kPreloadRestartPending;
    // A broken device is built again at once, whatever its earlier builds cost.
    entry.ForgetSlowBuild();
    m_sourceGraphsDirty = 1;
}

INT CHaldorDlg::CheckCaptureInputSize(CVideoPlaceGlobalCam& camera, IKsPropertySet* properties,
                                      LONG width, LONG height) {
    const CaptureOutputFormat output{static_cast<LONG>(m_settings.m_outputWidth),
                                     static_cast<LONG>(m_settings.m_outputHeight),
                                     m_settings.m_frameTime};
    return ::CheckCaptureInputSize(camera, properties, width, height, output);
}

INT CHaldorDlg::PollCaptureSignalProperty(CVideoPlaceGlobalCam& camera, IAMCrossbar* crossbar,
                                          IKsPropertySet* properties) {
    return ::PollCaptureSignalProperty(camera, crossbar, properties);
}
