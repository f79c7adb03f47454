// Restarting a ready capture device's graphs with a configuration made anew ("reinitsources"),
// so that changed device settings take effect without dropping the items that show the device.
#include <functional>
#include <initializer_list>

#include "app/graph_event_drain.h"
#include "app/main_dialog.h"
#include "devices/live_graph_configuration.h"
#include "sources/effect_filter_appliers.h"
#include "sources/live_device_appliers.h"

namespace {

// Runs the steps in order and stops at the first that fails; its failure, else S_OK.
HRESULT RunUntilFailure(std::initializer_list<std::function<HRESULT()>> steps) {
    for (const std::function<HRESULT()>& step : steps) {
        if (const HRESULT hr = step(); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT CHaldorDlg::RebuildDeviceGraph(PreloadedSourceEntry& entry,
                                       const CVideoSourcePlace& settings,
                                       const CVideoPlaceGlobalCam&) {
    IJXMediaGraph& graph = *entry.graph.Get();
    CString configuration;
    HRESULT hr = BuildLiveGraphConfiguration(settings, entry, configuration);
    if (FAILED(hr)) {
        return hr;
    }
    IJXMediaGraph* effectsGraph = &graph;
    if (entry.splitReader) {
        IJXMediaGraph& reader = *entry.splitReader.Get();
        effectsGraph = &reader;
        // The reader takes the device's configuration, but reads the main graph's frames and
        // sound from the frame-splitting channel instead of opening the device a second time.
        CString readerConfiguration;
        hr = PatchConfiguration(configuration, ChannelReaderPatches(entry.splitChannelName),
                                readerConfiguration);
        if (FAILED(hr)) {
            return hr;
        }
        // The reader is cycled once before it takes its new configuration, so that it lets go
        // of the channel while the main graph is stopped, and runs only after the main graph
        // feeds the channel again.
        hr = RunUntilFailure({
            [&] { return SetGraphState(graph, u"stopped"); },
            [&] { return SetGraphState(reader, u"stopped"); },
            [&] { return SetGraphState(reader, u"running"); },
            [&] { return SetSourceAudioRenderer(&reader, entry.audioSystem); },
            [&] { return reader.ReloadConfiguration(readerConfiguration); },
            [&] { return SetGraphState(reader, u"stopped"); },
            [&] { return SetGraphState(graph, u"running"); },
            [&] { return SetGraphState(reader, u"running"); },
        });
    } else {
        hr = RunUntilFailure({
            [&] { return SetGraphState(graph, u"stopped"); },
            [&] { return SetSourceAudioRenderer(&graph, entry.audioSystem); },
            [&] { return graph.ReloadConfiguration(configuration); },
            [&] {
                // Without a clock chosen for it the graph runs on its own clock (flag 1).
                ComPtr<IReferenceClock> clock;
                SelectGraphClock(&settings, &graph, clock.GetAddressOf());
                return graph.AttachObject(u"Graph:Clock", clock ? 0 : 1, clock.Get());
            },
            [&] {
                ApplyLiveSourceTweaks(settings, &graph);
                return SetGraphState(graph, u"running");
            },
        });
    }
    if (SUCCEEDED(hr)) {
        ConfigureDeviceEffects(*effectsGraph, graph, settings, BackgroundRemovalHostOf(*this));
    }
    return hr;
}
