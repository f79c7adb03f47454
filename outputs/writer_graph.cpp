// The writer part of an output: the media graph that writes the recording, sends the stream,
// renders to a device or class, or keeps the delayed replay buffer, with its sound, the replay's
// video object, the delay and schedule filters, the recording tracks and the writer callback.
// The target text can hold a stream key: it goes into the configuration and nowhere else.
#include <new>
#include <optional>

#include "app/description_numbers.h"
#include "app/main_dialog.h"
#include "app/option_word.h"
#include "devices/media_enum.h"
#include "outputs/file_writer_track_name.h"
#include "outputs/streaming_writer_cb.h"
#include "outputs/track_graphs.h"
#include "outputs/track_names.h"
#include "outputs/writer_configuration.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/com/error_info.h"
#include "sources/engine_object_id.h"

namespace {

// The live source's flag that says its pictures are encoded by this output's own encoder graph.
constexpr ULONGLONG kEncodedByOwnGraphFlag = 0x80000000000ULL;
// The audio compressor that turns the replay's sound into PCM for the schedule filter.
constexpr DWORD kPcmCompressorAcmId = 1;

bool ReadsRunning(IJXMediaGraph& graph) {
    BSTR state = nullptr;
    const HRESULT hr = graph.GetTextProperty(u"state\\state", &state);
    const bool running =
        SUCCEEDED(hr) && CString(state, static_cast<int>(SysStringLen(state))) == u"running";
    SysFreeString(state);
    return running;
}

HRESULT AttachEffect(IJXMediaGraph& graph, const WCHAR* effectId, IUnknown* object) {
    CString name;
    name.Format(u"EffectUnk:%s", effectId);
    return graph.AttachObject(name.GetString(), 0, object);
}

// A host-made filter of `filterClass` loaded with `configuration`, attached under `effectId`.
HRESULT AttachConfiguredFilter(IJXMediaGraph& graph, REFCLSID filterClass,
                               const CString& configuration, const WCHAR* effectId) {
    ComPtr<IBaseFilter> filter;
    HRESULT hr = CoCreateInstance(filterClass, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                                  reinterpret_cast<void**>(filter.GetAddressOf()));
    ComPtr<IJXEffectSettings> settings;
    if (SUCCEEDED(hr)) {
        hr = filter.As(&settings);
    }
    if (SUCCEEDED(hr)) {
        hr = settings->Configure(configuration.GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = AttachEffect(graph, effectId, filter.Get());
    }
    return hr;
}

HRESULT AttachStreamDelay(IJXMediaGraph& graph, INT64 delay) {
    CString configuration;
    configuration.Format(u"<configuration enable=\"1\" delay=\"%I64d\" />", delay);
    HRESULT hr =
        AttachConfiguredFilter(graph, CLSID_JXStreamDelay, configuration, u"JXStreamDelayVideo");
    if (SUCCEEDED(hr)) {
        hr = AttachConfiguredFilter(graph, CLSID_JXStreamDelay, configuration,
                                    u"JXStreamDelayAudio");
    }
    return hr;
}

// The replay's sound reaches the schedule filter as PCM through the system's PCM compressor.
// Without it the replay cannot be built: VFW_E_NOT_FOUND, saying so (or the enumeration's
// failure).
HRESULT AttachPcmCompressor(IJXMediaGraph& graph) {
    HRESULT hr = S_OK;
    CJXMediaEnumAEnc compressors(&hr);
    if (FAILED(hr)) {
        return hr;
    }
    for (const CJXMediaEnumDev& compressor : compressors.devices) {
        DWORD acmId = 0;
        if (!compressor.moniker || FAILED(compressor.ReadUIntProperty(u"AcmId", acmId)) ||
            acmId != kPcmCompressorAcmId) {
            continue;
        }
        ComPtr<IBaseFilter> filter;
        hr = compressor.moniker->BindToObject(nullptr, nullptr, uuidof<IBaseFilter>(),
                                              reinterpret_cast<void**>(filter.GetAddressOf()));
        return SUCCEEDED(hr) ? AttachEffect(graph, u"PCMForZorvicStreamScheduleAudio", filter.Get())
                             : hr;
    }
    return haldor::com::FailBecause(VFW_E_NOT_FOUND,
                                    u"a replay buffer needs the system's PCM audio compressor, "
                                    u"and this machine lists no audio compressors");
}

HRESULT AttachStreamSchedule(IJXMediaGraph& graph) {
    const CString configuration = u"<configuration enable=\"1\" />";
    HRESULT hr = AttachConfiguredFilter(graph, CLSID_JXStreamSchedule, configuration,
                                        u"ZorvicStreamScheduleVideo");
    if (SUCCEEDED(hr)) {
        hr = AttachConfiguredFilter(graph, CLSID_JXStreamSchedule, configuration,
                                    u"ZorvicStreamScheduleAudio");
    }
    if (SUCCEEDED(hr)) {
        hr = AttachPcmCompressor(graph);
    }
    return hr;
}

// When this output built its own encoder graph, the writer's live source is told so.
void MarkEncodedByOwnGraph(IJXMediaGraph& graph) {
    ComPtr<IUnknown> source;
    ComPtr<IJXFilterProp> flags;
    if (SUCCEEDED(graph.FindObject(u"Live:VideoSource", 0, source.GetAddressOf())) &&
        SUCCEEDED(source.As(&flags))) {
        flags->SetFlagBits(kEncodedByOwnGraphFlag);
    }
}

// The mixed sound: the audio engine's final mix, or the input mix graph while it runs.
HRESULT AttachMixedSound(CHaldorDlg& dialog, IJXMediaGraph& graph) {
    if (dialog.m_settings.m_experimental.audioengine != 0) {
        return graph.AttachObject(u"Splitter:SourceAudioGraph", 0, dialog.m_finalMix.Get());
    }
    if (dialog.m_microphoneGraph && ReadsRunning(*dialog.m_microphoneGraph.Get())) {
        return graph.AttachObject(u"Splitter:SourceAudioGraph", 0, dialog.m_microphoneGraph.Get());
    }
    return S_OK;
}

// The render-engine video object the replay delivers its pictures to, made by the render
// thread's engine and attached as the writer's video renderer.
HRESULT AttachReplayVideoObject(CHaldorDlg& dialog, const OutputEntry& entry,
                                OutputWriterPart& writer) {
    writer.renderVideoObjectId = NewEngineObjectId();
    CString description;
    HRESULT hr = BuildReplayVideoDescription(writer.renderVideoObjectId, entry.colourMatrix,
                                             entry.channel, WindowNumber(dialog.m_hWnd),
                                             writer.sequenceNumber, description);
    if (FAILED(hr)) {
        return hr;
    }
    const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    hr = engine->CreateObject(description.GetString(), nullptr,
                              writer.renderVideoObject.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr)) {
        hr = writer.writerGraph->AttachObject(u"Render:VMR9Allocator", 0,
                                              writer.renderVideoObject.Get());
    }
    return hr;
}

// The writer callback on the file writer, and the channel's metadata. A file writer without the
// writer control records without them.
HRESULT ConnectFileWriter(CHaldorDlg& dialog, const OutputEntry& entry, OutputWriterPart& writer) {
    ComPtr<IUnknown> fileWriter;
    HRESULT hr = writer.writerGraph->FindObject(u"FileWriter", 0, fileWriter.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IJXWriterControl> control;
    if (FAILED(fileWriter.As(&control))) {
        return S_OK;
    }
    ComPtr<CZorvicStreamingWriterCB> callback(
        new (std::nothrow) CZorvicStreamingWriterCB(entry.channelName, dialog.m_appEventQueue));
    if (!callback) {
        return E_OUTOFMEMORY;
    }
    hr = callback.As(&writer.writerCallback);
    if (FAILED(hr)) {
        return E_NOINTERFACE;
    }
    hr = control->SetCallback(writer.writerCallback.Get());
    if (SUCCEEDED(hr) && entry.channel.metaXml && !entry.channel.metaXml->IsEmpty()) {
        hr = control->SetExtraMetadata(entry.channel.metaXml->GetString());
    }
    return hr;
}

WriterConfigurationInputs ConfigurationInputs(const CHaldorDlg& dialog, const OutputEntry& entry,
                                              const OutputWriterPart& writer) {
    const CSettings& settings = dialog.m_settings;
    WriterConfigurationInputs inputs;
    inputs.streamGraphControl = settings.m_streamGraphControl;
    inputs.replayGraphControl = settings.m_replayGraphControl;
    inputs.rendererConfiguration = settings.m_rendererConfiguration;
    inputs.preferDx11Renderer = (dialog.m_featureWord & kOptionDx11Render) != 0;
    inputs.dx11rRendererFormats = settings.m_dx11rRendererFormats;
    inputs.dx11sRendererFormats = settings.m_dx11sRendererFormats;
    inputs.soundDevices = settings.m_soundDeviceConfigurations;
    inputs.audioEngine = settings.m_experimental.audioengine != 0;
    inputs.encodedVideo = !entry.hwcodec.IsEmpty() || entry.encoderGraph;
    inputs.frameRateConverterEffect = entry.frameRateConverter && !entry.encoderGraph;
    inputs.eventWindow = WindowNumber(dialog.m_hWnd);
    inputs.sequenceNumber = writer.sequenceNumber;
    return inputs;
}

}  // namespace

HRESULT CHaldorDlg::BuildWriterGraph(OutputEntry& entry, OutputWriterPart& writer) {
    const ChannelDescription& channel = entry.channel;
    OutputTarget target;
    HRESULT hr = GetOutputTarget(channel, channel.file, target);
    if (FAILED(hr)) {
        return hr;
    }
    writer.targetType = StoredTargetType(target.type);
    const bool replay = writer.targetType == kTargetReplay;

    CString configuration;
    hr = BuildWriterConfiguration(channel, target, ConfigurationInputs(*this, entry, writer),
                                  configuration);
    if (SUCCEEDED(hr)) {
        hr =
            CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                             reinterpret_cast<void**>(writer.writerGraph.ReleaseAndGetAddressOf()));
    }
    if (FAILED(hr)) {
        return hr;
    }
    IJXMediaGraph& graph = *writer.writerGraph.Get();
    hr = graph.AttachObject(u"Splitter:Source", 0, entry.writerSource.Get());
    // A replay plays the mixed sound only when its channel asks for it.
    if (SUCCEEDED(hr) && (!replay || channel.audio.enable != 0)) {
        hr = AttachMixedSound(*this, graph);
    }
    if (SUCCEEDED(hr) && replay) {
        hr = AttachReplayVideoObject(*this, entry, writer);
    }
    if (SUCCEEDED(hr)) {
        hr = AttachEffect(graph, u"JXFrameRateConv", entry.frameRateConverter.Get());
    }
    const std::optional<INT64> delay = StreamDelayOf(writer.targetType, channel);
    if (SUCCEEDED(hr) && delay) {
        if (replay) {
            writer.delay = *delay;
        }
        hr = AttachStreamDelay(graph, *delay);
    }
    if (SUCCEEDED(hr) && replay) {
        hr = AttachStreamSchedule(graph);
        if (SUCCEEDED(hr)) {
            writer.scheduleEnabled = 1;
        }
    }
    if (SUCCEEDED(hr)) {
        hr = graph.BuildFromConfiguration(configuration.GetString());
    }
    if (FAILED(hr)) {
        return hr;
    }
    // The writer made its file with the graph: from here on the output has one to tell of.
    writer.file = channel.file;
    if (entry.encoderGraphBuilt != 0) {
        MarkEncodedByOwnGraph(graph);
    }
    SetFileWriterTrackName(graph, kMixedAudioTrackName);

    if (writer.targetType != kTargetFile) {
        // A replay buffer is heard through its viewers, never live.
        if (replay) {
            graph.SetBoolProperty(u"target\\audio\\volume", 0);
        }
        // A renderer or replay that cannot run is no output: its start fails rather than
        // reporting one that never plays.
        hr = graph.SetTextProperty(u"state\\state", u"running");
        if (FAILED(hr)) {
            return hr;
        }
        writer.startTime = GetTickCount64();
        return S_OK;
    }

    if (m_settings.m_experimental.multitrackrec != 0 && channel.audio.multitrack != 0) {
        hr = BuildTrackGraphs(*this, channel, writer);
        if (FAILED(hr)) {
            return hr;
        }
    }
    hr = ConnectFileWriter(*this, entry, writer);
    if (FAILED(hr)) {
        return hr;
    }
    // A writer that cannot take its first state still exists; the output's commands set it.
    SetOutputRunState(entry, channel.run);
    return S_OK;
}
