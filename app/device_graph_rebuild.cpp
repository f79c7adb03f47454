// Restarting a ready capture device's graphs with a configuration made anew ("reinitsources"),
// so that changed device settings take effect without dropping the items that show the device.
#include <functional>
#include <initializer_list>
#include <utility>

#include "app/main_dialog.h"
#include "app/source_graph_pending_calls.h"
#include "common/xml/xml_parser.h"
#include "platform/text/bstr.h"

namespace {

constexpr const WCHAR* kStatePath = u"state\\state";

HRESULT SetState(IJXMediaGraph& graph, const WCHAR* state) {
    return graph.SetText(kStatePath, state);
}

// The split reader's configuration: the device's own, but reading the main graph's frames and
// sound from the frame-splitting channel instead of opening the device a second time.
HRESULT DeriveSplitReaderConfiguration(const CString& deviceConfiguration,
                                       const CString& channelName, CString& readerConfiguration) {
    CJXXMLParser document;
    HRESULT hr = document.Load(deviceConfiguration, false);
    CString channelFile;
    channelFile.Format(u"jxffio:%s*0", channelName.GetString());
    const std::pair<const WCHAR*, const WCHAR*> values[] = {
        {u"source\\type", u"file"},
        {u"source\\videofile", channelFile},
        {u"source\\audiofile", channelFile},
        {u"source\\extreader", u"1"},
    };
    for (const auto& [path, value] : values) {
        if (SUCCEEDED(hr)) {
            hr = document.SetAttribute(path, value);
        }
    }
    BSTR text = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&text);
    }
    if (SUCCEEDED(hr)) {
        readerConfiguration = text;
    }
    SysFreeString(text);
    return hr;
}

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
                                       const CVideoPlaceGlobalCam& camera) {
    IJXMediaGraph& graph = *entry.graph.Get();
    CString configuration;
    HRESULT hr = BuildGraphConfiguration(*this, settings, camera, configuration);
    if (FAILED(hr)) {
        return hr;
    }
    IJXMediaGraph* effectsGraph = &graph;
    if (entry.splitReader) {
        IJXMediaGraph& reader = *entry.splitReader.Get();
        effectsGraph = &reader;
        CString readerConfiguration;
        hr = DeriveSplitReaderConfiguration(configuration, entry.splitChannelName,
                                            readerConfiguration);
        if (FAILED(hr)) {
            return hr;
        }
        // The reader is cycled once before it takes its new configuration, so that it lets go
        // of the channel while the main graph is stopped, and runs only after the main graph
        // feeds the channel again.
        hr = RunUntilFailure({
            [&] { return SetState(graph, u"stopped"); },
            [&] { return SetState(reader, u"stopped"); },
            [&] { return SetState(reader, u"running"); },
            [&] { return SetSourceAudioRenderer(*this, reader, settings); },
            [&] { return reader.ReloadConfiguration(readerConfiguration); },
            [&] { return SetState(reader, u"stopped"); },
            [&] { return SetState(graph, u"running"); },
            [&] { return SetState(reader, u"running"); },
        });
    } else {
        hr = RunUntilFailure({
            [&] { return SetState(graph, u"stopped"); },
            [&] { return SetSourceAudioRenderer(*this, graph, settings); },
            [&] { return graph.ReloadConfiguration(configuration); },
            [&] {
                // Without a preview clock the graph runs on its own clock (flag 1).
                const ComPtr<IUnknown> clock = BuildSourcePreviewGraph(*this, graph);
                return graph.AttachObject(u"Graph:Clock", clock ? 0 : 1, clock.Get());
            },
            [&] {
                ApplyLiveSourceTweaks(graph, settings);
                return SetState(graph, u"running");
            },
        });
    }
    if (SUCCEEDED(hr)) {
        ConfigureDeviceEffects(*effectsGraph, settings);
    }
    return hr;
}
