#include "app/preloaded_sources.h"

#include <algorithm>
#include <limits>

#include "app/graph_part_lookup.h"
#include "common/util/text_helpers.h"
#include "devices/capture_box_encoder.h"
#include "devices/crossbar_routes.h"
#include "sources/device_control_values.h"

void PreloadedSourceEntry::RouteCrossbar(const CVideoPlaceGlobalCam& camera) {
    if (graph) {
        RouteDeviceCrossbars(*graph, camera);
    }
}

void PreloadedSourceEntry::StopHwEncoder() {
    if (hwEncoderEvents) {
        hwEncoderEvents->m_registration.Disable();
        hwEncoderEvents.Reset();
    }
    IJXMediaGraph* capture = graph ? graph.Get() : failedGraph.Get();
    if (capture != nullptr && !hwEncoderDevice.IsEmpty()) {
        if (const ComPtr<IBaseFilter> encoder =
                FindGraphPart<IBaseFilter>(*capture, u"Live:HwVideoEncoder")) {
            RestoreHwEncoderSettings(encoder.Get(), hwEncoderDevice);
        }
    }
}

HRESULT PreloadedSourceEntry::SaveDeviceSettings(CVideoPlaceGlobalCam& camera) {
    return SaveDeviceSettingsToRecord(graph.Get(), camera);
}

void PreloadedSourceEntry::ForgetSlowBuild() {
    skipBuild = false;
    retryBuildTick = 0;
    slowBuildWaitMs = 0;
}

void PreloadedSourceEntry::DropGrab() {
    ComPtr<IJXVideoGrab> frames;
    if (grab && SUCCEEDED(grab.As(&frames))) {
        frames->SetCallback(nullptr);
    }
    grab.Reset();
}

void PreloadedSourceEntry::KeepGrabOf(IJXMediaGraph& picturesGraph) {
    DropGrab();
    picturesGraph.FindPart(u"Effect:JXVideoGrab", 0, grab.GetAddressOf());
    ComPtr<IJXVideoGrab> frames;
    if (grab && frameCallback && SUCCEEDED(grab.As(&frames))) {
        frames->SetCallback(frameCallback.Get());
    }
    ComPtr<IJXEffectSettings> settings;
    if (grab && SUCCEEDED(grab.As(&settings))) {
        settings->SetInt(u"bitmapinfoheader\\biCompression", 0);
        settings->SetInt(u"bitmapinfoheader\\biBitCount", 24);
        settings->SetInt64(u"sourcenumber", static_cast<LONGLONG>(cookie));
    }
}

void PreloadedSourceEntry::ReleaseDeviceGraphs(const CVideoPlaceGlobalCam* camera) {
    if (graph) {
        graph->SetText(u"state\\state", u"stopped");
    }
    if (camera != nullptr) {
        RouteCrossbar(*camera);
    }
    StopHwEncoder();
    // The handler disables the device's notification as it goes; the event goes with it.
    captureHandler.Reset();
    deviceEvent = nullptr;
    DropGrab();
    decodeGraph.Reset();
    dumpText.Empty();
    failedGraph.Reset();
    processingGraph.Reset();
    graph.Reset();
    sourceObject.Reset();
    renderObject.Reset();
}

CVideoPlaceGlobalCam NewCameraRecord(const CString& sharingId) {
    CVideoPlaceGlobalCam record;
    record.id = sharingId;
    record.frametime = -1;
    return record;
}

UINT_PTR NewPreloadedEntryCookie() {
    return static_cast<UINT_PTR>(NextUniqueCounter());
}

PreloadedSourceMap::iterator FindPreloadedEntryByCookie(PreloadedSourceMap& map, UINT_PTR cookie) {
    if (cookie == 0) {
        return map.end();
    }
    return std::find_if(map.begin(), map.end(),
                        [cookie](const auto& entry) { return entry.second.cookie == cookie; });
}

void ApplyPreloadBuildResult(HRESULT buildResult, BYTE& readyState, INT& reload) {
    if (buildResult == kPreloadBuildSkipped) {
        if (readyState != 1) {
            reload = 1;
        }
    } else if (FAILED(buildResult)) {
        readyState = 0;
        reload = 1;
    } else if (buildResult == kPartialGraphBuild) {
        readyState = 2;
        reload = 1;
    } else {
        readyState = 1;
    }
}

BYTE SharedStateForEntryState(BYTE readyState) {
    if (readyState == 0) {
        return 2;
    }
    return readyState == std::numeric_limits<BYTE>::max() ? readyState
                                                          : static_cast<BYTE>(readyState + 1);
}

bool SourceNeedsRestart(BYTE readyState, BYTE sourceState) {
    if (readyState == 1) {
        return sourceState != 1;
    }
    return sourceState != SharedStateForEntryState(readyState);
}

CString ExternalSourcePageForState(const CHaldorExtSrcXML& description, BYTE sourceState) {
    if (description.events.empty()) {
        return CString();
    }
    const CHaldorExtSrcXML_event& event = description.events.front();
    if (sourceState == 3) {
        return event.nosignal;
    }
    if (sourceState == 4 && !event.notloaded.IsEmpty()) {
        return event.notloaded;
    }
    return event.noconn;
}
