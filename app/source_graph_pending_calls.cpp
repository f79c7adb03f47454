#include "app/source_graph_pending_calls.h"

#include "sources/live_device_appliers.h"

ComPtr<IUnknown> BuildSourcePreviewGraph(CHaldorDlg&, IJXMediaGraph&) {
    return nullptr;
}

// The smart-camera and background-removal effects come with the effect filters; the device
// property list goes to the capture graph's video source now.
void ConfigureDeviceEffects(IJXMediaGraph&, IJXMediaGraph& captureGraph,
                            const CVideoSourcePlace& settings) {
    ComPtr<IUnknown> videoSource;
    if (SUCCEEDED(captureGraph.FindPart(u"Live:VideoSource", 0, videoSource.GetAddressOf()))) {
        ApplyDeviceProperties(settings, videoSource.Get());
    }
}
