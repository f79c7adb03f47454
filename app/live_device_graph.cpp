// The live graph of a shared capture device or external source: the render-engine object that
// shows it, the capture graph that drives the device with its settings, the graph that decodes a
// hardware-encoded dump, and the clock, sound, crossbars and effects around them. Built once per
// preloaded entry on the UI thread; a second call only starts what exists again.
#include "app/description_numbers.h"
#include "app/external_capture_process.h"
#include "app/graph_event_drain.h"
#include "app/graph_part_lookup.h"
#include "app/main_dialog.h"
#include "app/main_dialog_messages.h"
#include "app/process_queries.h"
#include "common/globals/global_objects.h"
#include "common/xml/serialize_node.h"
#include "common/xml/xml_parser.h"
#include "devices/camera_control_texts.h"
#include "devices/capture_box_encoder.h"
#include "devices/capture_device_quirks.h"
#include "devices/crossbar_routes.h"
#include "devices/device_listing.h"
#include "devices/live_graph_configuration.h"
#include "devices/vid_cap_handler_ref.h"
#include "engines/render/video_frame_sink.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/kernel/wait.h"
#include "platform/text/number_parse.h"
#include "records/object_id.h"
#include "sources/effect_filter_appliers.h"
#include "sources/graph_configuration.h"
#include "sources/graph_flags.h"
#include "sources/live_device_appliers.h"

namespace {

constexpr const WCHAR* kDumpPath = u"source\\hwdump";
constexpr const WCHAR* kRenderObjectTemplate =
    u"<object>\r\n\t<bitmapinfoheader />\r\n\t<event />\r\n</object>";

// The ready states building sets on an external source: not connected yet, or its feeding
// application does not run.
constexpr BYTE kExternalNotConnected = 0;
constexpr BYTE kExternalApplicationMissing = 3;

// {34363248-0000-0010-8000-00AA00389B71}
constexpr GUID kH264Subtype{
    0x34363248, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// The vendor property set the hardware encoder is reset with (property 12, a zeroed block), as
// the capture filter is with its own (kCaptureSignalPropertySet).
constexpr GUID kHwEncoderResetSet{
    0xBAB32C5E, 0x78CA, 0x4F24, {0xA3, 0xC6, 0x50, 0xBB, 0xFC, 0x94, 0x08, 0xB7}};
constexpr DWORD kVendorResetProperty = 12;

HRESULT ReadGraphText(IJXMediaGraph& graph, const WCHAR* path, CString& text) {
    BSTR value = nullptr;
    const HRESULT hr = graph.GetText(path, &value);
    if (SUCCEEDED(hr)) {
        text = value != nullptr ? value : u"";
    }
    SysFreeString(value);
    return hr;
}

HRESULT CreateGraph(ComPtr<IJXMediaGraph>& graph) {
    return CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                            reinterpret_cast<void**>(graph.ReleaseAndGetAddressOf()));
}

void ResetVendorProperty(IJXMediaGraph& graph, const WCHAR* part, REFGUID set, DWORD size) {
    if (const ComPtr<IKsPropertySet> properties = FindGraphPart<IKsPropertySet>(graph, part)) {
        BYTE zeroes[32] = {};
        properties->Set(set, kVendorResetProperty, nullptr, 0, zeroes, size);
    }
}

// A companion capture process that ended is of no use to a new build; the next build may
// start another.
void DropEndedExternalProcess(PreloadedSourceEntry& entry) {
    if (entry.externalProcess &&
        WaitForSingleObject(entry.externalProcess->m_process, 0) == WAIT_OBJECT_0) {
        entry.externalProcess.Reset();
    }
}

// Whether output 0 of the prepared graph delivers H.264.
bool FirstOutputIsH264(IJXMediaGraph& graph) {
    LONG count = 0;
    ComPtr<IPin> pin;
    if (FAILED(graph.GetOutputStreamCount(&count)) || count < 1 ||
        FAILED(graph.GetOutputStream(0, pin.GetAddressOf())) || !pin) {
        return false;
    }
    AM_MEDIA_TYPE type{};
    if (FAILED(pin->ConnectionMediaType(&type))) {
        return false;
    }
    const bool h264 = type.subtype == kH264Subtype;
    FreeMediaType(type);
    return h264;
}

// The external source's description from its file: the `configuration` element. E_FAIL when the
// file cannot be read or holds none, E_INVALIDARG when it names no feed.
HRESULT ReadExternalSourceDescription(const CString& path, CHaldorExtSrcXML& description) {
    description.Clear();
    CXMLSerializeNode document(true, 0);
    if (!document.LoadDocument(path, true)) {
        return E_FAIL;
    }
    CXMLSerializeNode configuration = document.GetChild(u"configuration", NODE_ELEMENT, false);
    if (!configuration.node) {
        return E_FAIL;
    }
    if (!description.ExchangeXml(configuration)) {
        return E_FAIL;
    }
    return description.id.IsEmpty() ? E_INVALIDARG : S_OK;
}

// The description keys of the render object an external source shows: its type, the no-signal
// time-out of its events and the pipe its feed arrives on.
HRESULT DescribeExternalSource(CJXXMLParser& description, const CString& file,
                               PreloadedSourceEntry& entry) {
    HRESULT hr = description.SetAttribute(u"type", u"external");
    if (SUCCEEDED(hr)) {
        hr = ReadExternalSourceDescription(file, entry.externalSource);
    }
    CString pipe;
    if (SUCCEEDED(hr)) {
        // The description is a file anyone may hand over: only a pipe of this machine is
        // accepted, never a host the file names.
        hr = FormatExternalSourcePipeName(entry.externalSource, pipe);
    }
    if (SUCCEEDED(hr)) {
        const std::vector<CHaldorExtSrcXML_event>& events = entry.externalSource.events;
        CString timeout;
        timeout.Format(u"%d",
                       events.empty() ? 0 : static_cast<int>(events.front().nosignaltimeout));
        hr = description.SetAttribute(u"event\\lParam", timeout);
    }
    if (SUCCEEDED(hr)) {
        hr = description.EnsureElement(u"data");
    }
    if (SUCCEEDED(hr)) {
        hr = description.SetAttribute(u"data\\filename", pipe);
    }
    return hr;
}

// A capture card's picture is opaque unless its source asks for the card's key ("LiveSrcMode"
// 1).
HRESULT DescribeCaptureDevice(CJXXMLParser& description, const CVideoSourcePlace& settings) {
    HRESULT hr = description.SetAttribute(u"type", u"video");
    CString moniker = settings.item;
    if (SUCCEEDED(hr) && NormalizeDeckLinkMoniker(moniker) && settings.LiveSrcMode != 1) {
        hr = description.SetAttribute(u"params\\alpha", u"0");
    }
    return hr;
}

// A device that reports its camera roll is asked to signal the entry's capture handler when its
// controls change, so that the health check turns its items with it.
void EnableAutoUpdateEvent(PreloadedSourceEntry& entry) {
    long roll = 0;
    long flags = 0;
    const ComPtr<IAMCameraControl> control =
        FindGraphPart<IAMCameraControl>(*entry.graph, u"Live:VideoSource");
    if (!control || FAILED(control->Get(CameraControl_Roll, &roll, &flags))) {
        return;
    }
    if (!entry.captureHandler) {
        ComPtr<CVideoSourceVidCapHandlerRef> made;
        if (FAILED(CreateVidCapHandlerRef(made.GetAddressOf()))) {
            return;
        }
        entry.captureHandler = made.Get();
    }
    // Only this function puts objects into the slot, so what it holds is always a handler.
    auto& handler = *static_cast<CVideoSourceVidCapHandlerRef*>(entry.captureHandler.Get());
    entry.deviceEvent = handler.m_signalEvent;
    if (const ComPtr<IKsControl> ks =
            FindGraphPart<IKsControl>(*entry.graph, u"Live:VideoSource")) {
        // Every start passes here: the handler enables the notification only once per device.
        handler.EnableNotification(ks);
    }
    entry.lastCameraRoll = 0;
}

}  // namespace

HRESULT CHaldorDlg::BuildLiveGraphConfiguration(const CVideoSourcePlace& settings,
                                                const PreloadedSourceEntry& entry,
                                                CString& configuration) {
    const DWORD flags = m_featureWord | (entry.audioOnly ? kGraphFlagAudioDevice : 0);
    return BuildGraphConfiguration(settings, configuration, m_settings, flags, m_hWnd,
                                   main_dialog_message::kSharedGraphEvent,
                                   static_cast<INT64>(entry.cookie));
}

HRESULT CHaldorDlg::CreateLiveRenderObject(const CString& sharingId,
                                           const CVideoSourcePlace& settings,
                                           PreloadedSourceEntry& entry) {
    const bool external = entry.sharingKind == kExternalSourceSharingKind;
    if (!external && entry.sharingKind != kCaptureDeviceSharingKind) {
        return E_NOTIMPL;
    }
    if (external) {
        entry.readyState = kExternalNotConnected;
    }
    const CString window = DecimalText(WindowNumber(m_hWnd));
    CString message;
    message.Format(u"%u", main_dialog_message::kSharedSourceState);
    CString sourceNumber;
    sourceNumber.Format(u"%I64u", static_cast<UINT64>(entry.cookie));
    CJXXMLParser description;
    HRESULT hr = description.Load(kRenderObjectTemplate, false);
    const std::pair<const WCHAR*, CString> common[] = {
        {u"id", sharingId},
        {u"params\\mipmaps", settings.mipmaps != 0 ? u"1" : u"0"},
        {u"event\\hWnd", window},
        {u"event\\Msg", message},
        {u"event\\wParam", sourceNumber},
    };
    for (const auto& [path, value] : common) {
        if (SUCCEEDED(hr)) {
            hr = description.SetAttribute(path, value);
        }
    }
    if (SUCCEEDED(hr)) {
        hr = external ? DescribeExternalSource(description, settings.item, entry)
                      : DescribeCaptureDevice(description, settings);
    }
    if (SUCCEEDED(hr)) {
        hr = description.SetAttribute(u"params\\yuvtorgb", settings.yuvtorgb);
    }
    BSTR xml = nullptr;
    if (SUCCEEDED(hr)) {
        hr = description.GetXml(&xml);
    }
    const ComPtr<IRenderEngine> engine = GetRenderEngine();
    if (SUCCEEDED(hr) && !engine) {
        hr = E_UNEXPECTED;
    }
    if (SUCCEEDED(hr)) {
        hr = engine->CreateObject(xml, nullptr, entry.renderObject.ReleaseAndGetAddressOf());
    }
    SysFreeString(xml);
    return hr;
}

HRESULT CHaldorDlg::BuildLiveDeviceGraph(const CString& sharingId,
                                         const CVideoSourcePlace& settings,
                                         PreloadedSourceEntry& entry) {
    entry.audioOnly = settings.type == SOURCE_KIND_CAPTURE_DEVICE &&
                      CategoryListsDevice(CLSID_AudioInputDeviceCategory, settings.item);
    if (!entry.renderObject) {
        const HRESULT hr = CreateLiveRenderObject(sharingId, settings, entry);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (entry.sharingKind == kExternalSourceSharingKind) {
        // The feed's graph lives in the application that feeds it; only whether that runs is
        // known here.
        const std::vector<CHaldorExtSrcXML_app>& apps = entry.externalSource.apps;
        if ((entry.readyState == kExternalNotConnected ||
             entry.readyState == kExternalApplicationMissing) &&
            !apps.empty() && !apps.front().imagename.IsEmpty()) {
            entry.readyState = IsProcessRunningByImageName(apps.front().imagename.GetString())
                                   ? kExternalNotConnected
                                   : kExternalApplicationMissing;
        }
        return kPreloadBuildSkipped;
    }
    CVideoPlaceGlobalCam& camera =
        presentation.global.cameras.try_emplace(sharingId, NewCameraRecord(sharingId))
            .first->second;
    DropEndedExternalProcess(entry);
    CString filterKey = settings.item;
    filterKey.MakeUpper();
    if (!entry.audioOnly && !entry.externalProcess &&
        TestKnownFilterFlag(Globals().knownFilters, filterKey,
                            kKnownFilterCapturedInSeparateProcess)) {
        const HRESULT hr = StartExternalCaptureProcess(settings, entry);
        if (FAILED(hr)) {
            return hr;
        }
    }
    CString configuration;
    HRESULT hr = BuildLiveGraphConfiguration(settings, entry, configuration);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IVideoFrameSink> sink;
    if (FAILED(entry.renderObject.As(&sink)) || !sink) {
        return E_FAIL;
    }
    if (!entry.graph) {
        hr = BuildCaptureGraph(settings, camera, configuration, sink.Get(), entry);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return StartLiveDeviceGraph(settings, configuration, sink.Get(), entry);
}

HRESULT CHaldorDlg::BuildCaptureGraph(const CVideoSourcePlace& settings,
                                      CVideoPlaceGlobalCam& camera, const CString& configuration,
                                      IVideoFrameSink* sink, PreloadedSourceEntry& entry) {
    entry.failedGraph.Reset();
    entry.decodeGraph.Reset();
    entry.grab.Reset();
    entry.dumpText.Empty();
    ComPtr<IJXMediaGraph> graph;
    HRESULT hr = CreateGraph(graph);
    if (FAILED(hr)) {
        return hr;
    }
    if (!entry.audioOnly) {
        hr = graph->AttachObject(u"Render:VMR9Allocator", 0, sink);
    }
    if (SUCCEEDED(hr)) {
        hr = SetSourceAudioRenderer(graph.Get(), entry.audioSystem);
    }
    CString text;
    if (SUCCEEDED(hr)) {
        hr = PatchConfiguration(configuration, CameraRecordPatches(camera), text);
    }
    if (SUCCEEDED(hr) && entry.externalProcess && !entry.audioOnly) {
        // The companion process holds the device; the graph reads it through the process.
        hr = PatchConfiguration(text, CompanionCaptureProcessPatches(entry.externalProcess->m_id),
                                text);
        if (SUCCEEDED(hr)) {
            hr = graph->AttachObject(u"video_isolation_graph", 0,
                                     entry.externalProcess->m_graph.Get());
        }
    }
    if (SUCCEEDED(hr) && SUCCEEDED(graph->PrepareConfiguration(text)) &&
        FirstOutputIsH264(*graph)) {
        hr = PatchConfiguration(text, NativeH264Patches(), text);
    }
    if (SUCCEEDED(hr)) {
        hr = graph->BuildFromConfiguration(text);
    }
    if (SUCCEEDED(hr) &&
        ApplyCaptureCardSetting(FindGraphPart<IBaseFilter>(*graph, u"Live:VideoSource").Get(),
                                settings.item, camera) == S_OK) {
        hr = graph->ReloadConfiguration(text);
    }
    // The device settings go to whatever parts exist, also after a failure, so that the device
    // is left as the presentation wants it; their own results are the devices' business.
    ResetVendorProperty(*graph, u"Live:VideoSource", kCaptureSignalPropertySet, 20);
    ResetVendorProperty(*graph, u"Live:HwVideoEncoder", kHwEncoderResetSet, 32);
    entry.hwEncoderDevice.Empty();
    if (const ComPtr<IBaseFilter> encoder =
            FindGraphPart<IBaseFilter>(*graph, u"Live:HwVideoEncoder");
        encoder && !IsNotHdPvrDevice(settings.item)) {
        ApplyHdPvrEncoderSettings(encoder.Get(), settings.item);
        entry.hwEncoderDevice = settings.item;
    }
    if (const ComPtr<IAMCrossbar> crossbar =
            FindGraphPart<IAMCrossbar>(*graph, u"Live:VideoCrossbar1")) {
        RouteSpdifAudioCrossbar(settings.item, crossbar.Get());
    }
    ComPtr<IReferenceClock> clock;
    SelectGraphClock(&settings, graph.Get(), clock.GetAddressOf());
    if (clock) {
        // The graph takes a new clock only once it ran.
        SetGraphState(*graph, u"running");
        SetGraphState(*graph, u"stopped");
        graph->AttachObject(u"Graph:Clock", 0, clock.Get());
    }
    RouteDeviceCrossbars(*graph, camera);
    ApplyCameraControlTexts(*graph, camera);
    ApplyLiveSourceTweaks(settings, graph.Get());
    if (FAILED(hr)) {
        entry.failedGraph = graph;
        entry.statusText.Format(u"graphinit:%d", static_cast<int>(hr));
        return hr;
    }
    entry.graph = graph;
    if (settings.LiveDetectSignal != 0) {
        DetectCrossbarSignal(graph.Get());
    }
    graph->SetText(u"videostream\\params\\frametime", u"0");
    if (FAILED(ReadGraphText(*graph, kDumpPath, entry.dumpText))) {
        entry.dumpText.Empty();
        entry.KeepGrabOf(*graph);
    }
    return S_OK;
}

HRESULT CHaldorDlg::BuildDumpDecodeGraph(const CString& configuration, IVideoFrameSink* sink,
                                         PreloadedSourceEntry& entry) {
    ConfigurationPatches patches = ChannelReaderPatches(entry.dumpText);
    patches.emplace_back(u"target\\video\\extcopy", u"0");
    CString text;
    HRESULT hr = PatchConfiguration(configuration, patches, text);
    ComPtr<IJXMediaGraph> decode;
    if (SUCCEEDED(hr)) {
        hr = CreateGraph(decode);
    }
    if (SUCCEEDED(hr)) {
        hr = decode->AttachObject(u"Render:VMR9Allocator", 0, sink);
    }
    if (SUCCEEDED(hr)) {
        hr = SetSourceAudioRenderer(decode.Get(), entry.audioSystem);
    }
    if (SUCCEEDED(hr)) {
        hr = SetGraphState(*entry.graph, u"running");
    }
    if (SUCCEEDED(hr)) {
        // A decode graph that cannot be built is a failure of the entry, not a dump still to
        // come: waiting would retry the same build for ever.
        hr = decode->BuildFromConfiguration(text);
    }
    if (FAILED(hr)) {
        return hr;
    }
    entry.decodeGraph = decode;
    entry.KeepGrabOf(*decode);
    return S_OK;
}

HRESULT CHaldorDlg::StartLiveDeviceGraph(const CVideoSourcePlace& settings,
                                         const CString& configuration, IVideoFrameSink* sink,
                                         PreloadedSourceEntry& entry) {
    IJXMediaGraph& graph = *entry.graph;
    HRESULT hr = S_OK;
    if (!entry.dumpText.IsEmpty()) {
        CString dump;
        if (FAILED(ReadGraphText(graph, kDumpPath, dump))) {
            dump = u"0";
        }
        if (ParseInt64(dump.GetString(), 10) == 0) {
            return kPartialGraphBuild;  // the device has not started its dump yet
        }
        if (!entry.decodeGraph) {
            hr = BuildDumpDecodeGraph(configuration, sink, entry);
            if (FAILED(hr)) {
                return hr;
            }
        }
    } else {
        hr = SetGraphState(graph, u"running");
        if (FAILED(hr)) {
            return hr;
        }
        entry.decodeGraph.Reset();
    }
    ConfigureDeviceEffects(entry.decodeGraph ? *entry.decodeGraph : graph, graph, settings,
                           BackgroundRemovalHostOf(*this));
    EnableAutoUpdateEvent(entry);
    if (entry.decodeGraph) {
        hr = SetGraphState(*entry.decodeGraph, u"running");
        if (FAILED(hr)) {
            return hr;
        }
    }
    CString state;
    hr = ReadGraphText(graph, kGraphStatePath, state);
    CString runError;
    if (SUCCEEDED(hr)) {
        hr = ReadGraphText(graph, u"state\\runerror", runError);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (!runError.IsEmpty()) {
        entry.statusText.Format(u"graphrun:%s", runError.GetString());
    }
    if (state != u"running") {
        return E_FAIL;
    }
    if (settings.LowPower != 0) {
        hr = SetGraphState(graph, settings.LowPower == 2 ? u"paused" : u"stopped");
        if (FAILED(hr)) {
            return hr;
        }
    }
    entry.detailText.Empty();
    return S_OK;
}

void CHaldorDlg::RouteAllDeviceCrossbars() {
    CAutoLock sourcesLock(&m_sourcesLock);
    for (auto& [sharingId, entry] : m_preloadedSources) {
        if (const CVideoPlaceGlobalCam* camera = FindCameraRecord(sharingId)) {
            entry.RouteCrossbar(*camera);
        }
    }
}
