#include "outputs/writer_configuration.h"

#include <initializer_list>
#include <utility>

#include "app/description_numbers.h"
#include "app/main_dialog_messages.h"
#include "common/xml/xml_parser2.h"
#include "outputs/output_entry.h"

namespace {

// A device renderer plays 100 ms behind the program, in 100-ns units.
constexpr INT64 kRenderDeviceDelay = 1000000;

// The writer's configuration before the channel's values, after the graph-control element that
// comes first.
constexpr const WCHAR* kWriterSkeleton =
    u"<source type=\"graphsplitter\" />"
    u"<target type=\"file\" filetype=\"flash\\rtmp\" />"
    u"<videostream native=\"0\" nodec=\"1\">"
    u"<params copysample=\"1\" nonblocking=\"1\" srcbuffers=\"8\" /></videostream>"
    u"<audiostream native=\"1\"><params copysample=\"1\" nonblocking=\"1\" /></audiostream>"
    u"<params><event /></params>"
    u"<videocompressor><params /></videocompressor>"
    u"<audiocompressor><params /></audiocompressor>"
    u"</configure>";

// A track graph only carries sound to the writer's file writer ("custom" target).
constexpr const WCHAR* kTrackSkeleton =
    u"<source type=\"graphsplitter\" />"
    u"<target type=\"custom\" />"
    u"<videostream><params /></videostream>"
    u"<audiostream native=\"1\"><params copysample=\"1\" nonblocking=\"1\" /></audiostream>"
    u"<params><event /></params>"
    u"<videocompressor><params /></videocompressor>"
    u"<audiocompressor><params /></audiocompressor>"
    u"</configure>";

// The device renderer's YV12 decoder is optional: a device that takes the picture as it comes
// needs none.
constexpr const WCHAR* kYv12DecoderClass = u"{A2C6D397-3EAE-4337-A083-B14C703C6028}";

HRESULT LoadSkeleton(const WCHAR* skeleton, const CString& graphControl, CJXXMLParser2& document) {
    const CString text = u"<configure>" + graphControl + skeleton;
    return document.LoadXml(text.GetString());
}

// A stream's next effect goes after the ones it has: "videostream\effect N" with N their count.
HRESULT AppendStreamEffect(CJXXMLParser2& document, const WCHAR* stream, const WCHAR* id,
                           const WCHAR* clsid = nullptr, bool optional = false) {
    CString countPath;
    countPath.Format(u"%s\\effect", stream);
    CString effect;
    effect.Format(u"%s\\effect %u", stream, document.CountElements(countPath.GetString()));
    HRESULT hr = document.SetValue((effect + u"\\id").GetString(), id);
    if (SUCCEEDED(hr) && clsid != nullptr) {
        hr = document.SetValue((effect + u"\\clsid").GetString(), clsid);
    }
    if (SUCCEEDED(hr) && optional) {
        hr = document.SetValue((effect + u"\\optional").GetString(), u"1");
    }
    return hr;
}

HRESULT AppendEffects(CJXXMLParser2& document, const WCHAR* stream,
                      std::initializer_list<const WCHAR*> ids) {
    for (const WCHAR* id : ids) {
        const HRESULT hr = AppendStreamEffect(document, stream, id);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// The channel's values that every target takes: coded-video handling, thread priority, event
// target, bit rates and the optional formats.
HRESULT SetStreamValues(const ChannelDescription& channel, const WriterConfigurationInputs& inputs,
                        CJXXMLParser2& document) {
    HRESULT hr = S_OK;
    if (inputs.frameRateConverterEffect) {
        hr = AppendStreamEffect(document, u"videostream", u"JXFrameRateConv");
    }
    if (SUCCEEDED(hr) && inputs.encodedVideo) {
        hr = document.SetValues(
            {{u"videostream\\native", u"1"}, {u"videostream\\params\\nonblocking", u"0"}});
    }
    if (SUCCEEDED(hr) && channel.priority) {
        hr = document.SetValue(u"videostream\\params\\threadpriority",
                               channel.priority->GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = document.SetValues(
            {{u"params\\event\\window", DecimalText(inputs.eventWindow)},
             {u"params\\event\\message", DecimalText(main_dialog_message::kOutputGraphEvent)},
             {u"params\\event\\instdata", DecimalText(inputs.sequenceNumber)},
             {u"videocompressor\\params\\bitrate", channel.video.bitrate},
             {u"videocompressor\\params\\keyrate", channel.video.keyFrameRate},
             {u"audiocompressor\\params\\bitrate", channel.audio.bitrate}});
    }
    const std::pair<const WCHAR*, const std::optional<CString>*> copies[] = {
        {u"audiocompressor\\format", &channel.audio.format},
        {u"target\\videosubtype", &channel.video.renderSubtype},
        {u"target\\videointerlaceflags", &channel.video.renderInterlaceFlags},
        {u"target\\frametime", &channel.video.renderFrameTime},
        {u"target\\videocx", &channel.video.renderCx},
        {u"target\\videocy", &channel.video.renderCy},
    };
    for (const auto& [path, value] : copies) {
        if (SUCCEEDED(hr) && value->has_value()) {
            hr = document.SetValue(path, (*value)->GetString());
        }
    }
    return hr;
}

HRESULT SetRenderDeviceTarget(const OutputTarget& target, CJXXMLParser2& document) {
    HRESULT hr = document.SetValues({{u"target\\type", u"renderdev"},
                                     {u"target\\dev", target.text},
                                     {u"audiostream\\native", u"0"}});
    if (SUCCEEDED(hr)) {
        hr = AppendStreamEffect(document, u"videostream", u"JXStreamDelayVideo");
    }
    if (SUCCEEDED(hr)) {
        hr = AppendStreamEffect(document, u"videostream", u"JXStreamCorrInfo", u"JXStreamCorr");
    }
    if (SUCCEEDED(hr)) {
        hr =
            AppendStreamEffect(document, u"videostream", u"JXYV12Decoder", kYv12DecoderClass, true);
    }
    if (SUCCEEDED(hr)) {
        hr = AppendStreamEffect(document, u"audiostream", u"JXStreamDelayAudio");
    }
    return hr;
}

// "<class id>|<file>"; a text without the bar is all class id.
HRESULT SetRenderClassTarget(const OutputTarget& target, CJXXMLParser2& document) {
    const int bar = target.text.Find(u'|');
    const CString clsid = bar < 0 ? target.text : target.text.Left(bar);
    const CString file = bar < 0 ? CString() : target.text.Mid(bar + 1);
    return document.SetValues(
        {{u"target\\type", u"renderclsid"}, {u"target\\clsid", clsid}, {u"target\\file", file}});
}

// Text 2 or 1 when the channel asks for it and it is set, else text 0.
const CString& ReplaySoundDevice(const std::array<CString, 3>& texts, INT number) {
    if ((number == 1 || number == 2) && !texts[static_cast<std::size_t>(number)].IsEmpty()) {
        return texts[static_cast<std::size_t>(number)];
    }
    return texts[0];
}

HRESULT SetReplayTarget(const ChannelDescription& channel, const WriterConfigurationInputs& inputs,
                        CJXXMLParser2& document) {
    HRESULT hr = document.SetValues(
        {{u"target\\type", u"render"}, {u"target\\video", u"1"}, {u"target\\audio", u"1"}});
    if (SUCCEEDED(hr)) {
        CString video;
        video.Format(
            u"<video rendprior=\"%s\" trydirect=\"1\" trydecoder=\"1\" extcopy=\"1\">%s</video>",
            inputs.preferDx11Renderer ? u"DX11R" : u"DX11S",
            inputs.rendererConfiguration.GetString());
        hr = document.AppendXml(u"target", video.GetString());
    }
    if (SUCCEEDED(hr)) {
        CString noDecode;
        noDecode.Format(u"<nodecode>%s</nodecode>", inputs.preferDx11Renderer
                                                        ? inputs.dx11rRendererFormats.GetString()
                                                        : inputs.dx11sRendererFormats.GetString());
        hr = document.AppendXml(u"videostream", noDecode.GetString());
    }
    const CString& soundDevice = ReplaySoundDevice(inputs.soundDevices, channel.audio.soundDevice);
    if (SUCCEEDED(hr) && !soundDevice.IsEmpty()) {
        hr = document.AppendXml(u"target", soundDevice.GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = document.SetValues({{u"videostream\\native", u"0"}, {u"audiostream\\native", u"0"}});
    }
    if (SUCCEEDED(hr)) {
        hr = AppendEffects(document, u"videostream",
                           {u"JXStreamDelayVideo", u"ZorvicStreamScheduleVideo"});
    }
    if (SUCCEEDED(hr)) {
        hr = AppendEffects(document, u"audiostream",
                           {u"JXStreamDelayAudio", u"ZorvicStreamScheduleAudio"});
    }
    // Without the audio engine the graph's own sound is PCM-converted for the schedule filter.
    if (SUCCEEDED(hr) && !inputs.audioEngine) {
        hr = AppendStreamEffect(document, u"audiostream", u"PCMForZorvicStreamScheduleAudio");
    }
    return hr;
}

HRESULT SetFileTarget(const OutputTarget& target, CJXXMLParser2& document) {
    return document.SetValues({{u"target\\filetype", target.type}, {u"target\\file", target.text}});
}

}  // namespace

CString StoredTargetType(const CString& targetType) {
    if (targetType == kTargetRenderDevice || targetType == kTargetRenderClass ||
        targetType == kTargetReplay) {
        return targetType;
    }
    return kTargetFile;
}

std::optional<INT64> StreamDelayOf(const CString& storedTargetType,
                                   const ChannelDescription& channel) {
    if (storedTargetType == kTargetRenderDevice) {
        return kRenderDeviceDelay;
    }
    if (storedTargetType == kTargetReplay) {
        return channel.replayTime;
    }
    return std::nullopt;
}

HRESULT BuildWriterConfiguration(const ChannelDescription& channel, const OutputTarget& target,
                                 const WriterConfigurationInputs& inputs, CString& text) {
    // The replay buffer's graph control takes the place of any other, and so reaches the replay
    // graph whatever the stream's graph-control text holds.
    const CString& graphControl = target.type == kTargetReplay ? inputs.replayGraphControl
                                  : channel.graphControlXml && !channel.graphControlXml->IsEmpty()
                                      ? *channel.graphControlXml
                                      : inputs.streamGraphControl;
    CJXXMLParser2 document;
    HRESULT hr = LoadSkeleton(kWriterSkeleton, graphControl, document);
    if (SUCCEEDED(hr)) {
        hr = SetStreamValues(channel, inputs, document);
    }
    if (SUCCEEDED(hr)) {
        const CString stored = StoredTargetType(target.type);
        if (stored == kTargetRenderDevice) {
            hr = SetRenderDeviceTarget(target, document);
        } else if (stored == kTargetRenderClass) {
            hr = SetRenderClassTarget(target, document);
        } else if (stored == kTargetReplay) {
            hr = SetReplayTarget(channel, inputs, document);
        } else {
            hr = SetFileTarget(target, document);
        }
    }
    return SUCCEEDED(hr) ? document.GetXml(text) : hr;
}

HRESULT BuildTrackConfiguration(const CString& streamGraphControl,
                                const ChannelAudioSettings& audio, CString& text) {
    CJXXMLParser2 document;
    HRESULT hr = LoadSkeleton(kTrackSkeleton, streamGraphControl, document);
    if (SUCCEEDED(hr)) {
        hr = document.SetValue(u"audiocompressor\\params\\bitrate", audio.bitrate);
    }
    if (SUCCEEDED(hr) && audio.format) {
        hr = document.SetValue(u"audiocompressor\\format", audio.format->GetString());
    }
    return SUCCEEDED(hr) ? document.GetXml(text) : hr;
}

HRESULT BuildReplayVideoDescription(const CString& id, const ColourMatrix& colourMatrix,
                                    const ChannelDescription& channel, INT64 eventWindow,
                                    LONG sequenceNumber, CString& xml) {
    CString numbers;
    for (const float value : colourMatrix) {
        CString number;
        number.Format(u"%.9e", static_cast<double>(value));
        numbers += numbers.IsEmpty() ? number : u"," + number;
    }
    CString text;
    text.Format(
        u"<object id=\"\" type=\"video\">\n\t<bitmapinfoheader/>\n\t<params mipmaps=\"0\" "
        u"deinterlace=\"0\" postproc=\"\" rgbtoyuv=\"%s\" />\n\t<event />\n</object>",
        numbers.GetString());
    CJXXMLParser2 document;
    HRESULT hr = document.LoadXml(text.GetString());
    if (SUCCEEDED(hr)) {
        hr = document.SetValues(
            {{u"id", id},
             {u"event\\hWnd", DecimalText(eventWindow)},
             {u"event\\Msg", DecimalText(main_dialog_message::kReplayVideoEvent)},
             {u"event\\wParam", DecimalText(sequenceNumber)}});
    }
    if (SUCCEEDED(hr) && !channel.video.yuvToRgb.IsEmpty()) {
        hr = document.SetValue(u"params\\yuvtorgb", channel.video.yuvToRgb.GetString());
    }
    return SUCCEEDED(hr) ? document.GetXml(xml) : hr;
}
