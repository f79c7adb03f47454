#include "outputs/channel_description.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "common/xml/xml_parser2.h"
#include "outputs/colour_matrix.h"
#include "platform/text/number_parse.h"

namespace {

constexpr const WCHAR* kStreamKeyMask = u"****";
constexpr const WCHAR* kUnreadableChannelText = u"(channel text not shown: not XML)";
constexpr int kMaxFileExtensionLength = 16;

bool IsAsciiAlphanumeric(WCHAR c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "flv" and empty stream or write FLV; the named kinds have writers of their own; anything else
// names the file type the writer produces, which is only ever a plain extension.
bool IsKnownFileType(const CString& type) {
    if (type.IsEmpty() || type == u"flv" || type == u"replay" || type == u"renderdev" ||
        type == u"renderclsid" || type == u"asf") {
        return true;
    }
    if (type.GetLength() > kMaxFileExtensionLength) {
        return false;
    }
    for (const WCHAR c : type.str()) {
        if (!IsAsciiAlphanumeric(c)) {
            return false;
        }
    }
    return true;
}

// Reads the channel's values; the first refusal is kept and later reads still run harmlessly,
// so the reading code stays a flat list of fields.
class ChannelReader {
public:
    explicit ChannelReader(CJXXMLParser2& xml) : xml(xml) {}

    const CString& Refusal() const { return refusal; }

    CString Text(const WCHAR* path, const WCHAR* defaultValue = u"") {
        return xml.GetValueString(path, defaultValue);
    }

    std::optional<CString> TextIfPresent(const WCHAR* path) {
        CString value;
        if (xml.GetValue(path, value, nullptr) != S_OK) {
            return std::nullopt;
        }
        return value;
    }

    std::optional<CString> ElementXmlIfPresent(const WCHAR* path) {
        CString value;
        if (xml.GetNodeXmlString(path, true, value, nullptr) != S_OK) {
            return std::nullopt;
        }
        return value;
    }

    INT Int(const WCHAR* path, const WCHAR* defaultValue) {
        const LONGLONG value = ParseInt64(Text(path, defaultValue).str(), 10);
        if (value < INT_MIN || value > INT_MAX) {
            Refuse(path, u"is out of range");
            return 0;
        }
        return static_cast<INT>(value);
    }

    // Below 1 means "not given": the default takes its place; otherwise the text stays as given.
    CString PositiveTextOr(const WCHAR* path, const WCHAR* fallback) {
        CString text = Text(path);
        return Int(path, u"0") < 1 ? CString(fallback) : text;
    }

    // As the C runtime's unsigned conversion: a minus sign negates modulo 2^32.
    UINT UnsignedInt(const WCHAR* path, const WCHAR* defaultValue) {
        const LONGLONG value = ParseInt64(Text(path, defaultValue).str(), 10);
        if (value < -static_cast<LONGLONG>(UINT_MAX) || value > UINT_MAX) {
            Refuse(path, u"is out of range");
            return 0;
        }
        return static_cast<UINT>(value);
    }

    // The 64-bit reader saturates; a saturated value is no time or colour anybody meant.
    INT64 Int64(const WCHAR* path, const WCHAR* defaultValue) {
        const LONGLONG value = ParseInt64(Text(path, defaultValue).str(), 10);
        if (value == LLONG_MAX || value == LLONG_MIN) {
            Refuse(path, u"is out of range");
            return 0;
        }
        return value;
    }

    INT64 NonNegativeInt64(const WCHAR* path) {
        const INT64 value = Int64(path, u"0");
        if (value < 0) {
            Refuse(path, u"is negative");
            return 0;
        }
        return value;
    }

    INT OutputSide(const WCHAR* path) {
        const INT value = Int(path, u"0");
        if (value > kMaxChannelOutputSide) {
            Refuse(path, u"is larger than any output");
            return 0;
        }
        return value;
    }

    // Negative pads are none.
    INT Pad(const WCHAR* path) { return std::max(OutputSide(path), 0); }

    // A matrix text of twelve numbers must hold finite ones; any other text is no matrix.
    CString ColourMatrixText(const WCHAR* path) {
        CString text = Text(path);
        if (const std::optional<ColourMatrix> numbers = ReadTwelveNumbers(text)) {
            for (const float value : *numbers) {
                if (!std::isfinite(value)) {
                    Refuse(path, u"holds a number that is not finite");
                }
            }
        }
        return text;
    }

    void Refuse(const WCHAR* path, const WCHAR* why) {
        if (refusal.IsEmpty()) {
            refusal = CString(path) + u" " + why;
        }
    }

private:
    CJXXMLParser2& xml;
    CString refusal;
};

ChannelPictureSource ReadPictureSource(ChannelReader& reader) {
    using Kind = ChannelPictureSource::Kind;
    static constexpr std::pair<const WCHAR*, Kind> kChoices[] = {
        {u"view", Kind::kView},
        {u"videoitem", Kind::kVideoItem},
        {u"videoitemsource", Kind::kVideoItemSource},
        {u"scene", Kind::kScene},
    };
    for (const auto& [path, kind] : kChoices) {
        if (std::optional<CString> text = reader.TextIfPresent(path)) {
            ChannelPictureSource source{kind, *text};
            if (kind == Kind::kView) {
                source.view = reader.Int(path, u"0");
                if (source.view < 0) {
                    reader.Refuse(path, u"is negative");
                }
            }
            return source;
        }
    }
    return {};
}

ChannelVideoSettings ReadVideo(ChannelReader& reader) {
    ChannelVideoSettings video;
    video.codec = reader.Text(u"configuration\\video\\codec", u"libx264ext");
    video.hwcodec = reader.Text(u"configuration\\video\\hwcodec");
    video.bitrate = reader.PositiveTextOr(u"configuration\\video\\bitrate", u"400000");
    video.keyFrameRate = reader.PositiveTextOr(u"configuration\\video\\keyfrrate", u"4");
    video.width = reader.OutputSide(u"configuration\\video\\width");
    video.height = reader.OutputSide(u"configuration\\video\\height");
    if (video.width < 1 || video.height < 1) {
        video.width = 0;
        video.height = 0;
    }
    video.noise = reader.Int(u"configuration\\video\\noise", u"0");
    video.mipmap = reader.Int(u"configuration\\video\\mipmap", u"0");
    video.aspectMode = reader.Text(u"configuration\\video\\aspectmode", u"smart");
    video.padColour =
        static_cast<UINT>(reader.Int64(u"configuration\\video\\pad\\color", u"4278190080"));
    video.padLeft = reader.Pad(u"configuration\\video\\pad\\left");
    video.padTop = reader.Pad(u"configuration\\video\\pad\\top");
    video.padRight = reader.Pad(u"configuration\\video\\pad\\right");
    video.padBottom = reader.Pad(u"configuration\\video\\pad\\bottom");
    video.biCompression = reader.UnsignedInt(u"configuration\\video\\biCompression", u"0");
    video.biBitCount = reader.UnsignedInt(u"configuration\\video\\biBitCount", u"0");
    video.convMethod = reader.UnsignedInt(u"configuration\\video\\ConvMethod", u"0");
    video.outArgb = reader.UnsignedInt(u"configuration\\video\\OutArgb", u"0");
    video.outPremul = reader.UnsignedInt(u"configuration\\video\\OutPremul", u"1");
    video.rgbToYuv = reader.ColourMatrixText(u"configuration\\video\\rgbtoyuv");
    video.yuvToRgb = reader.ColourMatrixText(u"configuration\\video\\yuvtorgb");
    video.frameTime = reader.NonNegativeInt64(u"configuration\\video\\frametime");
    video.frameTimeMode = reader.Int(u"configuration\\video\\frametimemode", u"1");
    video.frameTimeModeReset = reader.Int64(u"configuration\\video\\frametimemodereset", u"0");
    video.frameTimeMaxInsertFrames =
        reader.Int(u"configuration\\video\\frametimemaxinsertframes", u"0");
    video.renderSubtype = reader.TextIfPresent(u"configuration\\video\\renderformat\\subtype");
    video.renderInterlaceFlags =
        reader.TextIfPresent(u"configuration\\video\\renderformat\\interlaceflags");
    video.renderFrameTime = reader.TextIfPresent(u"configuration\\video\\renderformat\\frametime");
    video.renderCx = reader.TextIfPresent(u"configuration\\video\\renderformat\\cx");
    video.renderCy = reader.TextIfPresent(u"configuration\\video\\renderformat\\cy");
    return video;
}

ChannelAudioSettings ReadAudio(ChannelReader& reader) {
    ChannelAudioSettings audio;
    audio.codec = reader.Text(u"configuration\\audio\\codec");
    audio.bitrate = reader.PositiveTextOr(u"configuration\\audio\\bitrate", u"32000");
    audio.format = reader.TextIfPresent(u"configuration\\audio\\format");
    audio.enable = reader.Int(u"configuration\\audio\\enable", u"0");
    audio.soundDevice = reader.Int(u"configuration\\audio\\sounddev", u"0");
    audio.multitrack = reader.Int(u"configuration\\audio\\multitrack", u"0");
    return audio;
}

}  // namespace

ChannelReadResult ReadChannelDescription(const WCHAR* xml, ChannelDescription& channel) {
    CJXXMLParser2 parser;
    const HRESULT loaded = parser.LoadXml(xml);
    if (FAILED(loaded)) {
        return {loaded, u"the channel text is not XML"};
    }
    ChannelReader reader(parser);
    ChannelDescription read;
    read.name = reader.Text(u"name");
    if (read.name.IsEmpty()) {
        return {E_INVALIDARG, u"the channel has no name"};
    }
    read.rtmpUrl = reader.Text(u"rtmpUrl");
    read.streamName = reader.Text(u"streamName");
    read.file = reader.Text(u"file");
    read.fileType = reader.Text(u"filetype", u"flv");
    if (!IsKnownFileType(read.fileType)) {
        reader.Refuse(u"filetype", u"names no known output type");
    }
    read.extraConfig = reader.Text(u"extraConfig");
    read.replayTime = reader.NonNegativeInt64(u"replaytime");
    if (read.replayTime > kMaxChannelReplayTime) {
        reader.Refuse(u"replaytime", u"is longer than a day");
    }
    read.run = reader.Int(u"run", u"1");
    read.picture = ReadPictureSource(reader);
    read.metaXml = reader.ElementXmlIfPresent(u"meta");
    read.shareId = reader.Text(u"configuration\\ctxshareid");
    read.graphControlXml = reader.ElementXmlIfPresent(u"configuration\\graphcontrol");
    read.priority = reader.TextIfPresent(u"configuration\\priority");
    read.video = ReadVideo(reader);
    read.audio = ReadAudio(reader);
    if (!reader.Refusal().IsEmpty()) {
        return {E_INVALIDARG, reader.Refusal()};
    }
    channel = std::move(read);
    return {};
}

CString MaskChannelText(const WCHAR* xml) {
    CJXXMLParser2 parser;
    if (FAILED(parser.LoadXml(xml))) {
        return kUnreadableChannelText;
    }
    if (!parser.GetValueString(u"streamName", u"").IsEmpty() &&
        FAILED(parser.SetValue(u"streamName", kStreamKeyMask))) {
        return kUnreadableChannelText;
    }
    CString masked;
    if (FAILED(parser.GetXml(masked))) {
        return kUnreadableChannelText;
    }
    return masked;
}
