// The media-graph stage of a source's engine object: configurations, the choice among the graph
// engines for a file, the build onto the render object's video allocator, the appliers, and the
// start.
#include "sources/source_media_graph.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/option_word.h"
#include "common/util/debug_log.h"
#include "common/util/text_helpers.h"
#include "engines/render/video_frame_sink.h"
#include "platform/com/class_table.h"
#include "platform/dshow/media_subtypes.h"
#include "sources/graph_configuration.h"
#include "sources/graph_flags.h"
#include "sources/live_device_appliers.h"
#include "sources/video_source.h"

namespace {

// The first stream of a PNG picture, which the main engine opens only as a still.
constexpr GUID kPngStreamSubtype = FourccSubtype(0x20676E70);

// What the stage needs of the owner, read once.
struct GraphStage {
    CHaldorDlg& dialog;
    CVideoSource& source;
    // The source's settings as the graph is built for them: of the kind and text the engine
    // object is made for, which the source's own may differ from (a picture kind played as a
    // file, say).
    CVideoSourcePlace settings;
    DWORD flags;  // the feature word with the source's flags
};

HRESULT Configure(const GraphStage& stage, DWORD flags, CString& configuration) {
    return BuildGraphConfiguration(stage.settings, configuration, stage.dialog.m_settings, flags,
                                   stage.dialog.m_hWnd, main_dialog_message::kSourceGraphEvent,
                                   static_cast<INT64>(stage.source.m_eventRegistration.Id()));
}

HRESULT CreateGraph(REFCLSID graphClass, ComPtr<IJXMediaGraph>& graph) {
    return CreateIsolationGraph(graph, graphClass, nullptr, CLSCTX_ALL);
}

// The graph when it loads the configuration, else none.
void LoadOrDrop(ComPtr<IJXMediaGraph>& graph, const CString& configuration) {
    if (graph && FAILED(graph->Load(configuration.GetString()))) {
        graph.Reset();
    }
}

ComPtr<IVideoFrameSink> VideoAllocatorOf(CVideoSource& source) {
    ComPtr<IVideoFrameSink> allocator;
    if (source.renderObject) {
        source.renderObject->QueryInterface(uuidof<IVideoFrameSink>(),
                                            reinterpret_cast<void**>(allocator.GetAddressOf()));
    }
    return allocator;
}

// Attaches the picture's allocator (unless `allocator` is null for a sound-only graph) and the
// sound's output, then builds.
HRESULT AttachAndBuild(const GraphStage& stage, IJXMediaGraph& graph, IVideoFrameSink* allocator,
                       const CString& configuration) {
    HRESULT hr =
        allocator != nullptr ? graph.AttachObject(u"Render:VMR9Allocator", 0, allocator) : S_OK;
    if (SUCCEEDED(hr)) {
        hr = stage.dialog.SetSourceAudioRenderer(&graph, stage.source.audioObject);
    }
    if (SUCCEEDED(hr)) {
        hr = graph.Build(configuration.GetString());
    }
    return hr;
}

// False for a graph with no stream at all; a graph without video makes the source sound only.
bool KeepsStreams(CVideoSource& source, IJXMediaGraph& graph) {
    LONG video = 0;
    LONG audio = 0;
    graph.GetVideoStreamCount(&video);
    graph.GetAudioStreamCount(&audio);
    if (video == 0 && audio == 0) {
        return false;
    }
    if (video == 0) {
        source.audioOnly = 1;
    }
    return true;
}

std::optional<GUID> FirstStreamSubtype(IJXMediaGraph& graph) {
    AM_MEDIA_TYPE* type = nullptr;
    if (FAILED(graph.GetStream(0, &type)) || type == nullptr) {
        return std::nullopt;
    }
    const GUID subtype = type->subtype;
    DeleteMediaType(type);
    return subtype;
}

// The decoders a loaded graph would use, counted over its video and audio lists.
int DecoderCount(IJXMediaGraph& graph) {
    int count = 0;
    for (const WCHAR* path : {u"videostream\\decoders", u"audiostream\\decoders"}) {
        BSTR list = nullptr;
        if (SUCCEEDED(graph.GetText(path, &list)) && SysStringLen(list) > 0) {
            const std::u16string_view text(list, SysStringLen(list));
            count += 1 + static_cast<int>(std::count(text.begin(), text.end(), u','));
        }
        SysFreeString(list);
    }
    return count;
}

// The main engine with the external reader is preferred for animated pictures, for WebM unless
// the Direct3D 11 renderer takes it, and for RTSP unless a Direct3D 11 renderer is asked for.
bool PrefersExternalReader(const CString& base, DWORD flags, DWORD options) {
    CString lower = base;
    lower.MakeLower();
    return EndsWith(lower.GetString(), u".gif") ||
           (EndsWith(lower.GetString(), u".webm") && (options & kOptionDx11Render) == 0) ||
           (lower.str().starts_with(u"rtsp://") &&
            (flags & (kGraphFlagDx11Render | kGraphFlagDx11Sources)) == 0);
}

// The alternative engine the option word asks for, when it does.
const CLSID* AlternativeGraphClass(DWORD options) {
    if ((options & kOptionMediaEngine) != 0) {
        return &CLSID_JXMediaGraphFileA;
    }
    if ((options & kOptionMediaFoundation) != 0) {
        return &CLSID_JXMediaGraphFileB;
    }
    return nullptr;
}

// Builds the alternative graph as the source's graph object; nothing kept on any failure.
HRESULT TryAlternativeGraph(const GraphStage& stage, ComPtr<IJXMediaGraph> alternative,
                            const CString& configuration) {
    const ComPtr<IVideoFrameSink> allocator = VideoAllocatorOf(stage.source);
    if (!allocator) {
        return E_FAIL;
    }
    if (SUCCEEDED(AttachAndBuild(stage, *alternative.Get(), allocator.Get(), configuration)) &&
        KeepsStreams(stage.source, *alternative.Get())) {
        stage.source.graphObject = alternative;
    }
    return S_OK;
}

struct FileGraphAttempt {
    ComPtr<IJXMediaGraph> graph;
    const CString* configuration;
    const char* logLine;
};

HRESULT TryFileGraph(const GraphStage& stage, const FileGraphAttempt& attempt) {
    CVideoSource& source = stage.source;
    source.graphObject.Reset();
    source.graphObject = attempt.graph;
    if (source.graphObject && !KeepsStreams(source, *source.graphObject.Get())) {
        source.graphObject.Reset();
    }
    const ComPtr<IVideoFrameSink> allocator = VideoAllocatorOf(source);
    if (!source.graphObject || !allocator) {
        return E_FAIL;
    }
    const HRESULT hr =
        AttachAndBuild(stage, *source.graphObject.Get(), allocator.Get(), *attempt.configuration);
    if (SUCCEEDED(hr)) {
        WriteDebugLog(attempt.logLine);
    } else {
        // A graph that did not build plays nothing; the appliers and the volume must not find it.
        source.graphObject.Reset();
    }
    return hr;
}

// Something else than "://" that names a stream rather than a file, which cannot be positioned.
bool IsNetworkText(const CString& base) {
    return base.Find(u"://") >= 0 || base.str().starts_with(u"oslndi:");
}

HRESULT BuildFileGraph(const GraphStage& stage, const CString& text) {
    CVideoSource& source = stage.source;
    const int star = text.Find(u'*');
    const CString base = star >= 0 ? text.Left(star) : text;
    source.playable = IsNetworkText(base) ? 0 : 1;
    const DWORD options = stage.dialog.m_optionWord;
    CString withReader;
    CString plain;
    CString alternativeText;
    HRESULT hr = Configure(stage, stage.flags | kGraphFlagExternalReader, withReader);
    if (SUCCEEDED(hr)) {
        hr = Configure(stage, stage.flags, plain);
    }
    if (SUCCEEDED(hr)) {
        const DWORD alternativeFlags =
            (stage.flags & ~(kGraphFlagDx11Render | kGraphFlagDx11Sources)) | kGraphFlagEvr;
        hr = Configure(stage, alternativeFlags, alternativeText);
    }
    ComPtr<IJXMediaGraph> readerGraph;
    if (SUCCEEDED(hr)) {
        hr = CreateGraph(CLSID_JXMediaGraph, readerGraph);
    }
    if (FAILED(hr)) {
        return hr;
    }
    LoadOrDrop(readerGraph, withReader);
    ComPtr<IJXMediaGraph> plainGraph;
    if (!readerGraph || !PrefersExternalReader(base, stage.flags, options)) {
        hr = CreateGraph(CLSID_JXMediaGraph, plainGraph);
        if (FAILED(hr)) {
            return hr;
        }
        LoadOrDrop(plainGraph, plain);
        bool alternativesAllowed = true;
        if (plainGraph) {
            const std::optional<GUID> subtype = FirstStreamSubtype(*plainGraph.Get());
            if (subtype == kPngStreamSubtype) {
                plainGraph.Reset();
            } else if (subtype == MEDIASUBTYPE_ARGB32) {
                alternativesAllowed = false;
            }
        }
        const CLSID* alternativeClass =
            alternativesAllowed ? AlternativeGraphClass(options) : nullptr;
        ComPtr<IJXMediaGraph> alternative;
        if (alternativeClass != nullptr && SUCCEEDED(CreateGraph(*alternativeClass, alternative))) {
            LoadOrDrop(alternative, alternativeText);
        }
        if (alternative) {
            hr = TryAlternativeGraph(stage, alternative, alternativeText);
            if (FAILED(hr)) {
                return hr;
            }
        }
    }
    if (source.graphObject) {
        return S_OK;
    }
    FileGraphAttempt reader{readerGraph, &withReader, "Graph mode: i\n"};
    FileGraphAttempt other{plainGraph, &plain, "Graph mode: e\n"};
    // The graph that would use more decoders goes first; on a tie the plain one.
    const bool readerFirst = readerGraph && (!plainGraph || DecoderCount(*readerGraph.Get()) >
                                                                DecoderCount(*plainGraph.Get()));
    if (!readerFirst) {
        std::swap(reader, other);
    }
    hr = TryFileGraph(stage, reader);
    if (FAILED(hr)) {
        hr = TryFileGraph(stage, other);
    }
    return hr;
}

HRESULT BuildDeviceGraph(const GraphStage& stage) {
    CVideoSource& source = stage.source;
    CString configuration;
    HRESULT hr = Configure(stage, stage.flags | (source.audioOnly != 0 ? kGraphFlagAudioDevice : 0),
                           configuration);
    if (SUCCEEDED(hr)) {
        hr = CreateIsolationGraph(source.graphObject, CLSID_JXMediaGraph, nullptr, CLSCTX_ALL);
    }
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IVideoFrameSink> allocator;
    if (source.audioOnly == 0) {
        allocator = VideoAllocatorOf(source);
        if (!allocator) {
            return E_FAIL;
        }
    }
    hr = AttachAndBuild(stage, *source.graphObject.Get(), allocator.Get(), configuration);
    if (FAILED(hr)) {
        source.graphObject.Reset();
    }
    return hr;
}

}  // namespace

HRESULT BuildSourceMediaGraph(CVideoSource& source, int kind, const CString& text) {
    if (source.owner == nullptr) {
        return E_UNEXPECTED;
    }
    GraphStage stage{*source.owner, source, source,
                     source.owner->m_featureWord | source.sourceFlags};
    stage.settings.type = kind;
    stage.settings.item = text;
    HRESULT hr =
        kind == SOURCE_KIND_MEDIA_FILE ? BuildFileGraph(stage, text) : BuildDeviceGraph(stage);
    if (FAILED(hr)) {
        return hr;
    }
    // Their failures leave the graph as it was built.
    source.ApplyStreamDelay();
    source.ApplyFrameRateConversion();
    source.ApplyAudioDelay();
    source.ApplyAudioGain();
    if (!source.graphObject) {
        return E_FAIL;
    }
    if (source.playable == 0) {
        return source.graphObject->SetText(u"state\\state", u"running");
    }
    // A local file joins its sync group again, which pauses it or starts it with the group.
    if (source.syncGroup) {
        source.syncGroup->Remove(&source);
        source.syncGroup->Add(&source);
    }
    return S_OK;
}

bool IsAlternativeFileGraph(IJXMediaGraph* graph) {
    ComPtr<IPersist> persist;
    CLSID graphClass = GUID_NULL;
    return graph != nullptr &&
           SUCCEEDED(graph->QueryInterface(uuidof<IPersist>(),
                                           reinterpret_cast<void**>(persist.GetAddressOf()))) &&
           SUCCEEDED(persist->GetClassID(&graphClass)) && graphClass == CLSID_JXMediaGraphFileA;
}
