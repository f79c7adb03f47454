// What building a live device graph asks of the device quirks, the capture-box settings, the
// external capture process and the camera control workers, which are still to come. Each does what
// the host can do today, in one place, so that the day the owning part lands only this file
// changes.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_type.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"
#include "records/source_place.h"

struct PreloadedSourceEntry;

// The capture card settings quirk on the built graph's video source: S_OK when it changed the
// card, so that the graph must load its configuration again. The card settings are not read
// yet: nothing changes (S_FALSE).
HRESULT ApplyCaptureCardQuirk(IJXMediaGraph& graph, CVideoPlaceGlobalCam& camera);
// The device settings applied to a graph whatever its build gave, before its clock: the
// capture-box encoder settings on "Live:HwVideoEncoder" (the entry records that they were
// applied, so that they are restored when the entry lets go of the device) and the audio
// crossbar quirk. The capture box and the quirk table are not built yet: nothing is applied.
void ApplyCaptureDeviceQuirks(IJXMediaGraph& graph, const CVideoSourcePlace& settings,
                              CVideoPlaceGlobalCam& camera, PreloadedSourceEntry& entry);
// The camera record's camera-control and video-processing texts on the video source, once the
// crossbars are routed and the clock is chosen. The control workers are not built yet: nothing.
void ApplyCameraControlTexts(IJXMediaGraph& graph, const CVideoPlaceGlobalCam& camera);
// Watches the started device for a signal. Signal detection is not built yet: nothing.
void StartSignalDetection(IJXMediaGraph& graph, CVideoPlaceGlobalCam& camera);
// A device known to be captured in the companion process starts that process here and keeps it
// as the entry's external process. The process is not started yet: the device is captured in
// this process (S_FALSE, the entry keeps none).
HRESULT StartExternalCaptureProcess(const CVideoSourcePlace& settings, PreloadedSourceEntry& entry);

// Writes the encoder values cached before the capture box was programmed back to the box through
// its vendor property set: S_OK when all were written, E_FAIL otherwise, E_POINTER without an
// encoder. The box's values are not cached yet, so there is nothing to write back (S_OK).
HRESULT ApplyHwEncoderSettings(IBaseFilter* encoder);
