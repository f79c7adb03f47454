// The preloaded sources: engine objects of capture devices and external sources, built once per
// sharing id and kept by the dialog, so that every item showing the same device or feed reuses
// them. The map is only touched under the dialog's sources lock.
#pragma once

#include <map>

#include "devices/ks_event_registration.h"
#include "devices/preloaded_source_isolate.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/render/render_engine.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/external_source.h"
#include "records/presentation_camera.h"
#include "records/source_place.h"

// What building an entry's graph answers when the graph was built only in part: the entry is
// kept, not ready, and the source reloads.
constexpr HRESULT kPartialGraphBuild = static_cast<HRESULT>(0x00040267);
// The answer of a build that was skipped: the entry exists without a graph.
constexpr HRESULT kPreloadBuildSkipped = 1;

// An entry's sharing kind (GetItemSourceKind): a capture device, or an external source.
inline constexpr const WCHAR* kCaptureDeviceSharingKind = u"moniker";
inline constexpr const WCHAR* kExternalSourceSharingKind = u"extsrc";

struct PreloadedSourceEntry {
    // The number the entry's engine objects carry in their messages to the dialog (1033, 1035)
    // in place of a pointer: the handlers look it up in the map, so a message that arrives after
    // the entry went finds nothing. Unique for the process's life; 0 is never given.
    UINT_PTR cookie = 0;
    // The capture graph.
    ComPtr<IJXMediaGraph> graph;
    // The shared graph holder's graph; used where the entry has no graph of its own.
    ComPtr<IJXMediaGraph> sharedGraph;
    // The graph that processes the captured picture before the render object takes it; none
    // for most devices.
    ComPtr<IJXMediaGraph> processingGraph;
    // A split device: the second graph, which reads the main graph's frames through the
    // frame-splitting channel of that name. None (and an empty name) for other entries.
    ComPtr<IJXMediaGraph> splitReader;
    CString splitChannelName;
    // 0 failed, 1 ready, 2 partly ready; 3 reports why the entry is not ready (it stopped without
    // a signal, or the feed's application does not run); kPreloadRestartPending released for a
    // rebuild.
    BYTE readyState = 0;
    // A value kept with the ready state and reset with it when the entry stops.
    INT readyStateValue = 0;
    // Why the capture graph stopped ("devicelost", "complete:<code>", ...), and its details.
    CString statusText;
    CString detailText;
    // The picture size an external source reports once it is ready.
    SIZE nativeSize{0, 0};
    // kCaptureDeviceSharingKind or kExternalSourceSharingKind.
    CString sharingKind;
    // Set when building took too long, so that it is not tried again on every start; it is
    // tried again once the tick count reaches retryBuildTick. Each slow build doubles the wait
    // (slowBuildWaitMs), so a device slow at start-up comes back without costing every re-check.
    bool skipBuild = false;
    ULONGLONG retryBuildTick = 0;
    ULONGLONG slowBuildWaitMs = 0;
    // Forgets every slow build: the next build is tried at once, and a slow one waits the first
    // wait again.
    void ForgetSlowBuild();
    // The external source's description: the pages its items show while it is not ready.
    CHaldorExtSrcXML externalSource;

    // ---- What building a device's live graph keeps. ----
    // The device captures sound only: its graph has no picture.
    bool audioOnly = false;
    // The last capture graph whose build failed, kept for inspection.
    ComPtr<IJXMediaGraph> failedGraph;
    // A device that encodes in hardware: the graph that decodes its dump back into pictures,
    // and the dump's name ("source\hwdump"); none and empty for other devices.
    ComPtr<IJXMediaGraph> decodeGraph;
    CString dumpText;
    // The frame-grab effect of the graph that delivers the pictures.
    ComPtr<IUnknown> grab;
    // The grab effect of `picturesGraph`, the graph that delivers the pictures, becomes the
    // entry's: it takes uncompressed 24-bit frames, files them under the entry's cookie
    // ("sourcenumber") and hands them to the entry's frame callback. None when the graph has no
    // grab.
    void KeepGrabOf(IJXMediaGraph& picturesGraph);
    // Lets go of the grab, which stops calling the frame callback.
    void DropGrab();
    // Made with the entry: passes grabbed frames on to camera sharing.
    ComPtr<IJXVideoGrabCB> frameCallback;
    // The source's own system-audio object while the audio engine mixes the sources' sound.
    ComPtr<IUnknown> audioSystem;
    // The companion process the device is captured in, instead of in this process; none for
    // most devices.
    ComPtr<CZorvicPreloadedSourceIsolate> externalProcess;

    // The graph that carries the entry's sound and state.
    IJXMediaGraph* EffectiveGraph() const { return graph ? graph.Get() : sharedGraph.Get(); }

    // ---- What the capture device health check reads and keeps. ----
    // The render-engine objects of a device entry: the one that reports the frames the device
    // delivered ("stats\frames") and the one that knows the picture size it shows
    // ("target\video\native"). None until the device graph upkeep makes them.
    ComPtr<IRenderObject> sourceObject;
    ComPtr<IRenderObject> renderObject;
    // Set by the device when its camera controls changed; none for a device without one. The
    // capture handler owns it, and disables the device's notification before it goes.
    HANDLE deviceEvent = nullptr;
    ComPtr<IUnknown> captureHandler;
    // The camera roll the entry's items were last turned by.
    LONG lastCameraRoll = 0;

    // The registration of the events of the device's own video encoder, held while an output
    // encodes with it.
    ComPtr<CKsEventRegistrationRef> hwEncoderEvents;
    // Set when the live graph's build programmed the capture box's encoder, whose earlier
    // settings are then written back when the entry lets go of the device.
    bool hwEncoderProgrammed = false;
    // Disables and lets go of the encoder's events before the graph goes, so that no encoder
    // event reaches an entry on its way out; then, when the encoder was programmed, writes its
    // earlier settings back through "Live:HwVideoEncoder" of the capture graph (or of the graph
    // whose start failed).
    void StopHwEncoder();
    // Keeps the crossbar routes and control values of the capture graph's device in `camera`.
    HRESULT SaveDeviceSettings(CVideoPlaceGlobalCam& camera);

    // Routes the capture graph's crossbars as the device's camera record says; nothing without
    // a capture graph.
    void RouteCrossbar(const CVideoPlaceGlobalCam& camera);

    // Lets go of all the device's live graph holds, so that the next build starts afresh: the
    // capture graph is stopped and its crossbars put back on the inputs of the camera record
    // (when there is one), the encoder's events and the device's auto-update notification end,
    // then the render objects and every graph go. The ready state is the caller's.
    void ReleaseDeviceGraphs(const CVideoPlaceGlobalCam* camera);
};

// The ready state of an entry whose device was found broken and released: not ready, so the next
// source graph upkeep builds it again.
constexpr BYTE kPreloadRestartPending = 4;

// Sharing id (CVideoSourcePlace::BuildObjectId) -> entry, ordered by the id's characters.
using PreloadedSourceMap = std::map<CString, PreloadedSourceEntry>;

// The camera record a device gets when it is first met: nothing chosen yet for its format.
CVideoPlaceGlobalCam NewCameraRecord(const CString& sharingId);

// A new entry's cookie.
UINT_PTR NewPreloadedEntryCookie();

// The entry whose cookie is `cookie`; the map's end for none (and for 0).
PreloadedSourceMap::iterator FindPreloadedEntryByCookie(PreloadedSourceMap& map, UINT_PTR cookie);

// The outcome of building an entry's graph: the entry's ready state, and whether the source
// that asked must reload (`reload` set to 1; left as it was otherwise).
void ApplyPreloadBuildResult(HRESULT buildResult, BYTE& readyState, INT& reload);

// The preload state of a source that uses an entry in ready state `readyState` that is not ready:
// 2 for a failed entry (0), else readyState + 1, which stays at the largest state rather than
// wrap to 0 (a source in state 0 has objects of its own).
BYTE SharedStateForEntryState(BYTE readyState);

// Whether a source in preload state `sourceState` must restart to follow its entry in ready
// state `readyState`: a ready entry wants a source that uses it (1); an entry not ready wants
// the source in the state that reports it (2 for a failed entry, readyState + 1 otherwise).
bool SourceNeedsRestart(BYTE readyState, BYTE sourceState);

// The page an external-source item shows for the source's preload state: "nosignal" for 3,
// "notloaded" (else "noconn") for 4, "noconn" for any other state; empty without an event
// record.
CString ExternalSourcePageForState(const CHaldorExtSrcXML& description, BYTE sourceState);
