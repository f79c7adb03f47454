// The live device appliers: the stream delay and frame-rate effects of a running graph, the
// stream-correction hint, the capture format kept in the camera record, and the depth camera's
// green-screen setting.
#include "sources/live_device_appliers.h"

#include <string_view>

#include "app/main_dialog.h"
#include "common/util/debug_log.h"
#include "common/util/text_split.h"
#include "platform/com/class_table.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/capture_controls.h"
#include "platform/text/number_parse.h"
#include "sources/device_ids.h"
#include "sources/effect_parts.h"
#include "sources/device_control_values.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

namespace {

constexpr LONGLONG kStreamDelayBufferLimit = 10000000;
constexpr LONGLONG kSmallStreamDelayBufferLimit = 1000000;
// "source\interleaved" with this bit: the device's stream is not checked for its delay effects.
constexpr LONG kInterleavedUnchecked = 4;
constexpr ULONGLONG kCleanStream = 0x200000;
constexpr ULONGLONG kCheckedStream = 0x400000;

// The devices whose stream delay is all their graph has, with a smaller buffer.
bool HasSmallDelayBuffer(const CString& item) {
    CString vendor;
    CString product;
    if (FAILED(ParseUsbVidPid(item, vendor, product))) {
        return false;
    }
    return (vendor == u"07ca" && product == u"1510") || (vendor == u"117f" && product == u"5216");
}

// A text the graph answers, or none when it fails or is empty.
CString GraphText(IJXMediaGraph& graph, const WCHAR* path) {
    BSTR text = nullptr;
    CString value;
    if (SUCCEEDED(graph.GetText(path, &text)) && text != nullptr) {
        value = CString(text, static_cast<int>(SysStringLen(text)));
    }
    SysFreeString(text);
    return value;
}

bool HasPart(IJXMediaGraph& graph, const WCHAR* name) {
    ComPtr<IUnknown> part;
    return SUCCEEDED(graph.FindPart(name, 0, part.GetAddressOf())) && part;
}

bool CapturesUncompressedVideo(IJXMediaGraph& graph) {
    ComPtr<IUnknown> part;
    ComPtr<IPin> pin;
    if (FAILED(graph.FindPart(u"Live:VideoCapturePin", 0, part.GetAddressOf())) || !part ||
        FAILED(part.As(&pin))) {
        return false;
    }
    AM_MEDIA_TYPE type{};
    if (FAILED(pin->ConnectionMediaType(&type))) {
        return false;
    }
    const bool uncompressed = type.majortype == MEDIATYPE_Video && !type.bTemporalCompression;
    FreeMediaType(type);
    return uncompressed;
}

bool IsCleanStream(IJXMediaGraph& graph) {
    if (HasPart(graph, u"Live:AudioSource") || !GraphText(graph, u"source\\hwdump").IsEmpty()) {
        return false;
    }
    const CString interleaved = GraphText(graph, u"source\\interleaved");
    return !interleaved.IsEmpty() && ParseLong(interleaved.GetString(), 10) == 0 &&
           CapturesUncompressedVideo(graph);
}

// The value of the last "s" pair of the green-screen configuration.
LONG GreenScreenSegmentation(const CString& configuration) {
    LONG value = 0;
    ForEachPiece(configuration.str(), u'&', [&](std::u16string_view pair) {
        const std::size_t colon = pair.find(u':');
        if (pair.substr(0, colon) == u"s") {
            value = colon == std::u16string_view::npos ? 0 : ParseLong(pair.substr(colon + 1), 10);
        }
        return true;
    });
    return value;
}

}  // namespace

HRESULT ApplyLiveSourceTweaks(const CVideoSourcePlace&, IJXMediaGraph* graph) {
    if (graph == nullptr) {
        return S_OK;
    }
    const bool clean = IsCleanStream(*graph);
    WriteDebugLog(clean ? "cleanTS\n" : "checkTS\n");
    if (const ComPtr<IUnknown> part = FindEffectPart(*graph, u"JXStreamCorr0")) {
        ComPtr<IJXFilterProp> flags;
        if (SUCCEEDED(QueryEffect(*part.Get(), flags))) {
            flags->SetFlagBits(clean ? kCleanStream : kCheckedStream);
        }
    }
    return S_OK;
}

HRESULT ApplyDeviceProperties(const CVideoSourcePlace& settings, IUnknown* videoSource) {
    if (videoSource == nullptr) {
        return E_POINTER;
    }
    ComPtr<IGreenScreenFilterSettings> filter;
    if (FAILED(videoSource->QueryInterface(uuidof<IGreenScreenFilterSettings>(),
                                           reinterpret_cast<void**>(filter.GetAddressOf())))) {
        return S_FALSE;
    }
    return filter->SetSegmentation(GreenScreenSegmentation(settings.key_rssmartcamconfig));
}

HRESULT CreateIsolationGraph(ComPtr<IJXMediaGraph>& graph, REFCLSID graphClass, IUnknown* outer,
                             DWORD classContext) {
    return CoCreateInstance(graphClass, outer, classContext, uuidof<IJXMediaGraph>(),
                            reinterpret_cast<void**>(graph.ReleaseAndGetAddressOf()));
}

HRESULT CVideoSource::RequestRebuild() {
    if (rebuildRequestsHeld > 0) {
        return S_FALSE;
    }
    return SetSourceProperty(*this, u"refresh", u"", kSourceFollowUpLevel);
}

HRESULT CVideoSource::ApplyStreamDelay() {
    if (type != SOURCE_KIND_CAPTURE_DEVICE) {
        return S_OK;
    }
    // Held for the call: a rebuild lets go of the source's own references.
    const ComPtr<IJXMediaGraph> graph(EffectGraph());
    const ComPtr<IJXMediaGraph> own = graphObject;
    if (!graph || !own) {
        return S_FALSE;
    }
    LONG interleaved = 0;
    if (FAILED(own->GetInt(u"source\\interleaved", &interleaved))) {
        interleaved = 0;
    }
    const ComPtr<IUnknown> delay = FindEffectPart(*graph.Get(), u"JXStreamDelay");
    const ComPtr<IUnknown> reduction = FindEffectPart(*graph.Get(), u"ZorvicDelayReduce");
    const bool smallBuffer = HasSmallDelayBuffer(item);
    if (!smallBuffer && (interleaved & kInterleavedUnchecked) == 0) {
        const bool wantsDelay = StreamDelay > 0;
        const bool wantsReduction = StreamDelay <= 0 && ReduceDelay != 0;
        if (static_cast<bool>(delay) != wantsDelay ||
            static_cast<bool>(reduction) != wantsReduction) {
            return RequestRebuild();
        }
    }
    if (!delay) {
        return S_OK;
    }
    ComPtr<IJXEffectSettings> effect;
    const HRESULT hr = QueryEffect(*delay.Get(), effect);
    if (FAILED(hr)) {
        return hr;
    }
    effect->SetInt(u"enable", StreamDelay > 0 ? 1 : 0);
    effect->SetInt64(u"delay", StreamDelay);
    effect->SetInt64(u"buflimit",
                     smallBuffer ? kSmallStreamDelayBufferLimit : kStreamDelayBufferLimit);
    return S_OK;
}

HRESULT CVideoSource::ApplyFrameRateConversion() {
    const ComPtr<IJXMediaGraph> graph(EffectGraph());
    if (!graph) {
        return S_FALSE;
    }
    const ComPtr<IUnknown> converter = FindEffectPart(*graph.Get(), u"JXFrameRateConv");
    if (static_cast<bool>(converter) != (FrametimeLimit > 0)) {
        return RequestRebuild();
    }
    if (!converter) {
        return S_OK;
    }
    ComPtr<IJXFrameRateConv> settings;
    const HRESULT hr = QueryEffect(*converter.Get(), settings);
    if (FAILED(hr)) {
        return hr;
    }
    settings->SetEnabled(FrametimeLimit > 0 ? 1 : 0);
    settings->SetFrameTime(FrametimeLimit);
    settings->SetFrameTimeMode(1);
    return S_OK;
}

HRESULT CVideoSource::SaveCaptureFormat() {
    if (!graphObject) {
        return E_UNEXPECTED;
    }
    CVideoPlaceGlobalCam* camera = owner != nullptr && type == SOURCE_KIND_CAPTURE_DEVICE
                                       ? owner->FindCameraRecord(BuildObjectId())
                                       : nullptr;
    if (camera == nullptr) {
        return S_OK;
    }
    ComPtr<IUnknown> part;
    ComPtr<IAMStreamConfig> config;
    AM_MEDIA_TYPE* format = nullptr;
    if (SUCCEEDED(graphObject->FindPart(u"Live:VideoCapturePin", 0, part.GetAddressOf())) && part &&
        SUCCEEDED(part.As(&config)) && SUCCEEDED(config->GetFormat(&format)) && format != nullptr &&
        format->majortype == MEDIATYPE_Video) {
        camera->videosubtype = format->subtype;
        if (const VIDEOINFOHEADER* info = VideoInfoOf(*format)) {
            camera->frametime = info->AvgTimePerFrame;
            camera->width = info->bmiHeader.biWidth;
            camera->height = info->bmiHeader.biHeight;
            camera->videointerlaceflags = 0;
        } else if (const VIDEOINFOHEADER2* info2 = VideoInfo2Of(*format)) {
            camera->frametime = info2->AvgTimePerFrame;
            camera->width = info2->bmiHeader.biWidth;
            camera->height = info2->bmiHeader.biHeight;
            camera->videointerlaceflags = info2->dwInterlaceFlags;
        }
    }
    DeleteMediaType(format);
    return SaveDeviceSettingsToRecord(graphObject.Get(), *camera);
}

HRESULT CVideoSource::SaveDeviceSettings() {
    if (!graphObject) {
        return E_UNEXPECTED;
    }
    CVideoPlaceGlobalCam* camera = owner != nullptr && type == SOURCE_KIND_CAPTURE_DEVICE
                                       ? owner->FindCameraRecord(BuildObjectId())
                                       : nullptr;
    return camera != nullptr ? SaveDeviceSettingsToRecord(graphObject.Get(), *camera) : S_OK;
}

HRESULT CVideoSource::ApplyDeviceProperties() {
    ComPtr<IUnknown> videoSource;
    if (graphObject &&
        FAILED(graphObject->FindPart(u"Live:VideoSource", 0, videoSource.GetAddressOf()))) {
        videoSource.Reset();
    }
    return ::ApplyDeviceProperties(*this, videoSource.Get());
}
