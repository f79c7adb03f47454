#include "outputs/track_graphs.h"

#include <vector>

#include "app/audio_object_text.h"
#include "app/main_dialog.h"
#include "devices/audio_engine_sources_mix.h"
#include "outputs/file_writer_track_name.h"
#include "outputs/track_names.h"
#include "outputs/writer_configuration.h"
#include "platform/com/class_table.h"
#include "records/audio_endpoint_records.h"

namespace {

// Multitrack 2 records the main mix once more, as its own track.
constexpr INT kMultitrackWithDuplicate = 2;

// One track's sound source: an audio-engine object or a graph, or neither (an empty slot).
struct TrackSource {
    ComPtr<IZorvicAudioObject> audioObject;
    ComPtr<IJXMediaGraph> graph;
    bool duplicateMix = false;

    IUnknown* Object() const {
        return audioObject ? static_cast<IUnknown*>(audioObject.Get())
                           : static_cast<IUnknown*>(graph.Get());
    }
};

HRESULT ReadText(const TrackSource& source, const WCHAR* path, CString& text) {
    BSTR value = nullptr;
    const HRESULT hr = source.audioObject ? source.audioObject->ReadText(path, &value)
                                          : source.graph->GetTextProperty(path, &value);
    text = TakeBstrText(value);
    return hr;
}

HRESULT ListAudioEngineSources(CHaldorDlg& dialog, std::vector<TrackSource>& sources) {
    for (const auto& [id, object] : dialog.m_audioObjects) {
        if (!object) {
            continue;
        }
        // An object is a track unless it says it is none.
        LONG track = 0;
        const HRESULT hr = object->ReadFlag(u"custom\\track", &track);
        if (FAILED(hr)) {
            return hr;
        }
        if (hr != S_OK || track != 0) {
            sources.push_back({object, nullptr});
        }
    }
    if (dialog.AudioEngineMixesSources() && dialog.m_audioSourcesMix) {
        CZorvicAudioEngineSourcesMix& mix = *dialog.m_audioSourcesMix.Get();
        CAutoLock lock(&mix.m_lock);
        sources.push_back({mix.m_mixObject, nullptr});
    }
    if (dialog.m_settings.m_activeAppAudioTracking != 0) {
        sources.push_back({dialog.m_applicationAudioInput, nullptr});
    }
    return S_OK;
}

void ListGraphSources(CHaldorDlg& dialog, std::vector<TrackSource>& sources) {
    for (const ComPtr<IJXMediaGraph>& graph : dialog.m_audioTrackGraphs) {
        sources.push_back({nullptr, graph});
    }
    if (dialog.m_settings.m_activeAppAudioTracking != 0) {
        sources.push_back({nullptr, dialog.m_applicationTrackGraph});
    }
}

HRESULT ListTrackSources(CHaldorDlg& dialog, INT multitrack, std::vector<TrackSource>& sources) {
    const bool audioEngine = dialog.m_settings.m_experimental.audioengine != 0;
    if (audioEngine) {
        const HRESULT hr = ListAudioEngineSources(dialog, sources);
        if (FAILED(hr)) {
            return hr;
        }
    } else {
        ListGraphSources(dialog, sources);
    }
    if (multitrack == kMultitrackWithDuplicate && !sources.empty()) {
        TrackSource mix;
        if (audioEngine) {
            mix.audioObject = dialog.m_finalMix;
        } else {
            mix.graph = dialog.m_microphoneGraph;
        }
        mix.duplicateMix = true;
        sources.push_back(mix);
    }
    return S_OK;
}

// The file writer as the track graph's renderer, with the graph that holds it.
HRESULT AttachFileWriter(IJXMediaGraph& writerGraph, IJXMediaGraph& trackGraph) {
    ComPtr<IUnknown> fileWriter;
    HRESULT hr = writerGraph.FindObject(u"FileWriter", 0, fileWriter.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IBaseFilter> filter;
    hr = fileWriter.As(&filter);
    FILTER_INFO info{};
    if (SUCCEEDED(hr)) {
        hr = filter->QueryFilterInfo(&info);
    }
    if (FAILED(hr)) {
        return hr;
    }
    // The holder comes with a reference of ours.
    ComPtr<IFilterGraph> holder;
    holder.Attach(info.pGraph);
    hr = trackGraph.AttachObject(u"Render:CustomA", 0, fileWriter.Get());
    if (SUCCEEDED(hr)) {
        hr = trackGraph.AttachObject(u"Graph", 0, holder.Get());
    }
    return hr;
}

HRESULT BuildTrackGraph(IJXMediaGraph& writerGraph, const CString& configuration,
                        const TrackSource& source, ComPtr<IJXMediaGraph>& slot) {
    HRESULT hr = CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                                  reinterpret_cast<void**>(slot.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) {
        hr = AttachFileWriter(writerGraph, *slot.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = slot->AttachObject(u"Splitter:SourceAudioGraph", 0, source.Object());
    }
    if (SUCCEEDED(hr)) {
        hr = slot->BuildFromConfiguration(configuration.GetString());
    }
    return hr;
}

CString TrackName(const TrackSource& source, AudioEngineTrackNamer* namer) {
    CString name;
    if (namer != nullptr) {
        CString captured;
        ReadText(source, u"source", captured);
        name = namer->NameFor(captured);
    }
    if (source.duplicateMix) {
        return kDuplicateMixTrackName;
    }
    CString own;
    if (ReadText(source, u"custom\\name", own) == S_OK) {
        name = own;
    }
    return name;
}

}  // namespace

HRESULT BuildTrackGraphs(CHaldorDlg& dialog, const ChannelDescription& channel,
                         OutputWriterPart& writer) {
    std::vector<TrackSource> sources;
    HRESULT hr = ListTrackSources(dialog, channel.audio.multitrack, sources);
    if (FAILED(hr)) {
        return hr;
    }
    writer.trackGraphs.resize(sources.size());
    AudioEngineTrackNamer namer(&CEnumWASAPI::Enumerate);
    AudioEngineTrackNamer* const audioEngineNamer =
        dialog.m_settings.m_experimental.audioengine != 0 ? &namer : nullptr;
    for (std::size_t slot = 0; slot < sources.size(); ++slot) {
        const TrackSource& source = sources[slot];
        if (source.Object() == nullptr) {
            continue;
        }
        CString configuration;
        hr = BuildTrackConfiguration(dialog.m_settings.m_streamGraphControl, channel.audio,
                                     configuration);
        if (SUCCEEDED(hr)) {
            hr = BuildTrackGraph(*writer.writerGraph.Get(), configuration, source,
                                 writer.trackGraphs[slot]);
        }
        if (FAILED(hr)) {
            return hr;
        }
        SetFileWriterTrackName(*writer.writerGraph.Get(),
                               TrackName(source, audioEngineNamer).GetString());
    }
    return S_OK;
}
