// What restarting a device graph asks of the capture-device and source code, which builds device
// graphs and is still to come. Each does what the program holds today, so that the rebuild keeps
// its one call and only this file changes as that code comes.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"
#include "records/source_place.h"

class CHaldorDlg;

// The feature flags a graph is configured with and where it reports its events: `message` to
// `window` with the source number as lParam.
struct GraphEventTarget {
    DWORD flags = 0;  // kGraphFlagAudioDevice for an audio capture device
    HWND window = nullptr;
    UINT message = 0;
    UINT_PTR sourceNumber = 0;
};
// The device is an audio capture device: the graph captures its sound only.
constexpr DWORD kGraphFlagAudioDevice = 1u << 30;

// The configuration a device's graph loads, from the source's settings and the device's camera
// record: for now a live source naming the device (as its sound device when the flags say it
// is one) and the graph's event target, without the format and routing choices.
HRESULT BuildGraphConfiguration(CHaldorDlg& owner, const CVideoSourcePlace& settings,
                                const CVideoPlaceGlobalCam& camera, const GraphEventTarget& target,
                                CString& configuration);
// The clock object of the graph's preview; none yet, so the graph keeps its own clock.
ComPtr<IUnknown> BuildSourcePreviewGraph(CHaldorDlg& owner, IJXMediaGraph& graph);
// The settings of live capture that follow a reload (delays, deinterlacing); none yet.
void ApplyLiveSourceTweaks(IJXMediaGraph& graph, const CVideoSourcePlace& settings);
// The vendor device properties and the smart camera and background removal effects of the graph
// that delivers the pictures ("Effect:TriDefSmartCam", "Effect:ZorvicBackgroundRemoval"), and
// the source's device property list on the capture graph's video source; neither effect nor
// the property list is applied yet.
void ConfigureDeviceEffects(IJXMediaGraph& effectsGraph, IJXMediaGraph& captureGraph,
                            const CVideoSourcePlace& settings);
