// The encoder part of an output: the composition that draws its picture at the output size, and
// what the writer graph reads from it. That is the composition's scene object itself, when the
// writer compresses alone; the render engine's hardware encoder, when the channel names a
// hardware codec; or a software encoder graph, when outputs share the encoder by a share id, so
// that the picture is encoded once for all of them.
#include "app/create_by_class.h"
#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "engines/mediagraph/media_graph.h"
#include "outputs/encoder_descriptions.h"
#include "outputs/output_picture_settings.h"
#include "outputs/video_codec_text.h"
#include "platform/base/guid_text.h"
#include "platform/kernel/critical_section.h"

namespace {

// The converter inserts or drops frames to hold the output to `video`'s frame time; the
// constant is the event code it reports with.
HRESULT CreateFrameRateConverter(const ChannelVideoSettings& video,
                                 ComPtr<IJXFrameRateConv>& converter) {
    constexpr LONG kConverterEventCode = 0x8003;
    const HRESULT hr = CreateByClass(CLSID_JXFrameRateConverter, converter);
    if (FAILED(hr)) {
        return hr;
    }
    // The converter keeps whatever it can of these; a setting it refuses is no reason to fail.
    converter->SetEnabled(1);
    converter->SetFrameTime(video.frameTime);
    converter->SetFrameTimeMode(video.frameTimeMode);
    converter->SetModeResetTime(video.frameTimeModeReset);
    converter->SetEventCode(kConverterEventCode);
    converter->SetMaxInsertedFrames(video.frameTimeMaxInsertFrames);
    return S_OK;
}

HRESULT CreateVideoEncoder(const ChannelVideoSettings& video, ComPtr<IJXVideoEncoder>& encoder) {
    HRESULT hr = CreateByClass(CLSID_JXVideoEncoder, encoder);
    if (FAILED(hr)) {
        return hr;
    }
    const VideoCodecSetup codec =
        ReadVideoCodecText(video.codec, video.bitrate, video.keyFrameRate);
    hr = encoder->SetCodecName(codec.name);
    if (SUCCEEDED(hr)) {
        hr = encoder->SetCodecParameters(codec.parameters);
    }
    return hr;
}

// "workspace_wm_enc-<new GUID>-<process-wide counter>": unique among every object the render
// engine holds, also across restarts of one output.
HRESULT NewHardwareEncoderId(CString& id) {
    GUID guid{};
    const HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr)) {
        return hr;
    }
    CString guidText;
    GuidToString(guidText, guid);
    id.Format(u"workspace_wm_enc-%s-%I64u", guidText.GetString(), NextUniqueCounter());
    return S_OK;
}

// The render engine encodes the composition's frames itself and converts them to YUV with the
// channel's matrix, which is the entry's from then on.
HRESULT CreateHardwareEncoder(CHaldorDlg& dialog, OutputEntry& entry,
                              const EncoderEventTarget& events) {
    const ChannelVideoSettings& video = entry.channel.video;
    ParseColorMatrix(entry.colourMatrix, video.rgbToYuv, video.yuvToRgb);
    HardwareEncoderRequest request;
    request.colourMatrix = entry.colourMatrix;
    request.compositionId = entry.composition->Id();
    request.hwcodec = entry.hwcodec;
    request.frameTime = video.frameTime;
    CString description;
    HRESULT hr = NewHardwareEncoderId(request.objectId);
    if (SUCCEEDED(hr)) {
        hr = HardwareEncoderDescription(request, events, description);
    }
    if (FAILED(hr)) {
        return hr;
    }
    CAutoLock renderLock(&dialog.m_renderLock);
    const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine();
    if (!engine) {
        return E_UNEXPECTED;
    }
    return engine->CreateObject(description, nullptr,
                                entry.hwEncoderObject.ReleaseAndGetAddressOf());
}

// Encodes the composition once for every output that shares the entry's encoder: the
// composition's scene object feeds a splitter, the converter (when there is one) and the encoder
// run as the graph's effects, and the writers take the encoded stream from the graph.
HRESULT BuildSoftwareEncoderGraph(OutputEntry& entry, const CString& graphControl,
                                  const EncoderEventTarget& events) {
    HRESULT hr = CreateVideoEncoder(entry.channel.video, entry.videoEncoderObject);
    CString configuration;
    if (SUCCEEDED(hr)) {
        hr = EncoderGraphConfiguration(graphControl, static_cast<bool>(entry.frameRateConverter),
                                       events, configuration);
    }
    if (SUCCEEDED(hr)) {
        hr = CreateByClass(CLSID_JXMediaGraph, entry.encoderGraph);
    }
    IJXMediaGraph* const graph = entry.encoderGraph.Get();
    if (SUCCEEDED(hr)) {
        hr = graph->AttachObject(u"Splitter:Source", 0, entry.composition->m_sceneObject.Get());
    }
    if (SUCCEEDED(hr)) {
        // Without a converter the name is attached to none, as the writer graph does.
        hr = graph->AttachObject(u"EffectUnk:JXFrameRateConv", 0, entry.frameRateConverter.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = graph->AttachObject(u"EffectUnk:VideoEncoder", 0, entry.videoEncoderObject.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = graph->BuildFromConfiguration(configuration);
    }
    return hr;
}

}  // namespace

HRESULT CHaldorDlg::BuildEncoderGraph(OutputEntry& entry) {
    CZorvicStreamingOutputSet settings;
    const SIZE outputSize{static_cast<LONG>(OutputWidth()), static_cast<LONG>(OutputHeight())};
    HRESULT hr = ReadOutputPictureSettings(entry.channel, outputSize, settings);
    if (FAILED(hr)) {
        return hr;
    }
    const ChannelVideoSettings& video = entry.channel.video;
    entry.ownerSequence = entry.writer.sequenceNumber;
    entry.hwcodec = video.hwcodec;
    hr = UpdateOutputComposition(&entry.composition, settings);
    if (FAILED(hr)) {
        return hr;
    }
    const EncoderEventTarget events{m_hWnd, entry.ownerSequence};
    entry.colourMatrix = entry.composition->colourMatrix;
    ComPtr<IUnknown> writerSource(entry.composition->m_sceneObject.Get());

    if (!entry.hwcodec.IsEmpty()) {
        hr = CreateHardwareEncoder(*this, entry, events);
        if (FAILED(hr)) {
            return hr;
        }
        writerSource = entry.hwEncoderObject.Get();
    } else {
        if (video.frameTime >= 1) {
            hr = CreateFrameRateConverter(video, entry.frameRateConverter);
            if (FAILED(hr)) {
                return hr;
            }
        }
        if (!entry.ctxshareid.IsEmpty()) {
            hr = BuildSoftwareEncoderGraph(entry, m_settings.m_streamGraphControl, events);
            if (FAILED(hr)) {
                return hr;
            }
            writerSource = entry.encoderGraph.Get();
            entry.encoderGraphBuilt = 1;
        }
    }
    entry.writerSource = writerSource;
    return S_OK;
}
