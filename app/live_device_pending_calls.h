// What building a live device graph asks of the device quirks, the capture-box settings, the
// external capture process, the camera control workers and the system audio capture, which are
// still to come. Each does what the host can do today, in one place, so that the day the owning
// part lands only this file changes.
#pragma once

#include "engines/audio/audio_engine.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/media_type.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"
#include "records/source_place.h"

class CVideoSourceAudioSystem;

// The capture card settings quirk on the built graph's video source: S_OK when it changed the
// card, so that the graph must load its configuration again. The card settings are not read
// yet: nothing changes (S_FALSE).
HRESULT ApplyCaptureCardQuirk(IJXMediaGraph& graph, CVideoPlaceGlobalCam& camera);
// The device settings applied to a graph whatever its build gave: the capture-box encoder
// settings, the audio crossbar quirk and the camera control and video processing values of the
// camera record. The capture box, the quirk table and the control workers are not built yet:
// nothing is applied.
void ApplyCaptureDeviceQuirks(IJXMediaGraph& graph, const CVideoSourcePlace& settings,
                              CVideoPlaceGlobalCam& camera);
// Watches the started device for a signal. Signal detection is not built yet: nothing.
void StartSignalDetection(IJXMediaGraph& graph, CVideoPlaceGlobalCam& camera);
// A device known to be captured in the separate capture process would start that process here.
// The process is not built yet: the device is captured in this process (S_FALSE).
HRESULT StartExternalCaptureProcess(const CVideoSourcePlace& settings);

// Attaches the source's system-audio object to the audio engine and starts it with the mix
// format. The system audio capture is not built yet: nothing is started (S_OK).
HRESULT StartSourceAudioSystem(CVideoSourceAudioSystem& audio, IZorvicAudioEngine* engine,
                               const WAVEFORMATEX& format);
// The object the graphs of the source render their sound into. The system audio capture does
// not hand one out yet: none, so the graph renders into nothing.
ComPtr<IUnknown> SourceAudioRenderDevice(CVideoSourceAudioSystem& audio);
