#include "engines/engine_support/media_probe.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include "engines/engine_support/av_media_input.h"
#include "engines/engine_support/reference_time.h"
#include "platform/base/guid_text.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/files/file_random_read.h"
#include "platform/files/file_read.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

using devices::MediaTypeEntry;
using Json = nlohmann::json;

constexpr REFERENCE_TIME kPictureFrameTime = 333333;  // pictures are shown at 30 frames a second
constexpr REFERENCE_TIME kMaxFrameTime = 100000000;
constexpr LONGLONG kMaxDuration = LONGLONG{1} << 50;
constexpr int kMaxProbedSide = 16384;
// A descriptor is told from media by its first characters (white space may come first).
constexpr std::size_t kSniffedBytes = 4096;
constexpr std::size_t kMaxDescriptorBytes = std::size_t{1} << 20;
// 'png ': the subtype a still picture decoder offers.
constexpr GUID kPngSubtype = FourccSubtype(0x20676E70);

ProbeResult BadFormat(std::string reason) {
    return {HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), std::move(reason)};
}

// Subtypes by codec, for the codecs whose subtype the host tells apart; any other codec gives its
// container's four-character code, or none.
GUID SubtypeOf(const AVCodecParameters& codec) {
    switch (codec.codec_id) {
        case AV_CODEC_ID_H264:
            return MEDIASUBTYPE_H264;
        case AV_CODEC_ID_PNG:
        case AV_CODEC_ID_APNG:
            return kPngSubtype;
        case AV_CODEC_ID_GIF:
            return MEDIASUBTYPE_ARGB32;
        case AV_CODEC_ID_MJPEG:
            return MEDIASUBTYPE_MJPG;
        case AV_CODEC_ID_HEVC:
            return FourccSubtype(0x43564548);  // 'HEVC'
        case AV_CODEC_ID_VP8:
            return FourccSubtype(0x30385056);  // 'VP80'
        case AV_CODEC_ID_VP9:
            return FourccSubtype(0x30395056);  // 'VP90'
        case AV_CODEC_ID_AV1:
            return FourccSubtype(0x31305641);  // 'AV01'
        default:
            return codec.codec_tag != 0 ? FourccSubtype(codec.codec_tag) : GUID_NULL;
    }
}

REFERENCE_TIME StreamFrameTime(const AVStream& stream) {
    // A still picture has the rate its demuxer assumes, not one of its own.
    if (stream.codecpar->codec_id == AV_CODEC_ID_PNG) {
        return kPictureFrameTime;
    }
    for (AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0) {
            const REFERENCE_TIME frameTime =
                av_rescale(kReferenceTimePerSecond, rate.den, rate.num);
            if (frameTime >= 1 && frameTime <= kMaxFrameTime) {
                return frameTime;
            }
        }
    }
    return kPictureFrameTime;
}

// The picture's shape when its pixels are not square.
std::optional<std::pair<LONG, LONG>> AspectOf(const AVStream& stream,
                                              const AVCodecParameters& codec) {
    AVRational pixel =
        stream.sample_aspect_ratio.num > 0 ? stream.sample_aspect_ratio : codec.sample_aspect_ratio;
    if (pixel.num <= 0 || pixel.den <= 0 || pixel.num == pixel.den) {
        return std::nullopt;
    }
    AVRational shape;
    if (av_reduce(&shape.num, &shape.den, std::int64_t{codec.width} * pixel.num,
                  std::int64_t{codec.height} * pixel.den, 65535) == 0 &&
        (shape.num < 1 || shape.den < 1)) {
        return std::nullopt;
    }
    return std::pair<LONG, LONG>(shape.num, shape.den);
}

ProbeResult ReadAvStreams(const AVFormatContext& format, MediaInfo* info) {
    MediaInfo probed;
    probed.decodable = true;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        const AVCodecParameters& codec = *stream.codecpar;
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO &&
            (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            if (codec.width < 1 || codec.height < 1 || codec.width > kMaxProbedSide ||
                codec.height > kMaxProbedSide) {
                return BadFormat("video of no size or of an absurd size");
            }
            probed.streams.push_back(devices::MakeVideoType(SubtypeOf(codec), codec.width,
                                                            codec.height, StreamFrameTime(stream)));
            if (!probed.aspect) {
                probed.aspect = AspectOf(stream, codec);
            }
        } else if (codec.codec_type == AVMEDIA_TYPE_AUDIO) {
            const int channels = codec.ch_layout.nb_channels;
            if (channels < 1 || channels > 32 || codec.sample_rate < 1 ||
                codec.sample_rate > 768000) {
                return BadFormat("audio of an absurd format");
            }
            const int bits =
                std::clamp(codec.bits_per_raw_sample > 0 ? codec.bits_per_raw_sample
                                                         : av_get_bits_per_sample(codec.codec_id),
                           0, 64);
            probed.streams.push_back(devices::MakeAudioType(
                static_cast<WORD>(channels), static_cast<DWORD>(codec.sample_rate),
                static_cast<WORD>(bits >= 8 ? bits : 16)));
        }
    }
    if (probed.streams.empty()) {
        return BadFormat("no video or audio stream");
    }
    if (probed.streams.size() > kMaxProbedStreams) {
        probed.streams.resize(kMaxProbedStreams);
    }
    std::stable_partition(probed.streams.begin(), probed.streams.end(),
                          [](const MediaTypeEntry& s) { return s.majortype == MEDIATYPE_Video; });
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
        // Compared before scaling: a duration scaled past the 64-bit range would come back as
        // the "no time" value.
        constexpr LONGLONG kMaxDurationInTimeBase =
            kMaxDuration / kReferenceTimePerSecond * AV_TIME_BASE;
        probed.duration =
            format.duration >= kMaxDurationInTimeBase
                ? kMaxDuration
                : std::min(av_rescale(format.duration, kReferenceTimePerSecond, AV_TIME_BASE),
                           kMaxDuration);
    }
    *info = std::move(probed);
    return {};
}

ProbeResult ProbeAvInput(AvMediaInput& input, HRESULT opened, std::string& error, MediaInfo* info) {
    if (FAILED(opened)) {
        return {opened, std::move(error)};
    }
    return ReadAvStreams(*input.Format(), info);
}

bool IsSimulatedMedia(std::string_view bytes) {
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

// Reads a JSON field of the expected kind, refusing anything else.
class JsonReader {
public:
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    void Fail(const std::string& path, const std::string& reason) {
        if (m_error.empty()) {
            m_error = path + ": " + reason;
        }
    }
    std::optional<LONGLONG> Number(const Json& value, const std::string& path, LONGLONG min,
                                   LONGLONG max) {
        if (!value.is_number_integer()) {
            Fail(path, "not a whole number");
            return std::nullopt;
        }
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
            Fail(path, "out of range " + std::to_string(min) + ".." + std::to_string(max));
            return std::nullopt;
        }
        LONGLONG number = value.get<LONGLONG>();
        if (number < min || number > max) {
            Fail(path, "out of range " + std::to_string(min) + ".." + std::to_string(max));
            return std::nullopt;
        }
        return number;
    }
    std::vector<std::u16string> Texts(const Json& value, const std::string& path) {
        std::vector<std::u16string> texts;
        if (!value.is_array() || value.size() > 64) {
            Fail(path, "not a list of at most 64 texts");
            return texts;
        }
        for (const Json& item : value) {
            if (!item.is_string()) {
                Fail(path, "not a text");
                return texts;
            }
            texts.push_back(Utf8ToUtf16(item.get<std::string>()));
        }
        return texts;
    }

private:
    std::string m_error;
};

std::optional<GUID> SubtypeNamed(const std::string& name) {
    static const std::pair<const char*, GUID> kNames[] = {
        {"H264", MEDIASUBTYPE_H264}, {"YUY2", MEDIASUBTYPE_YUY2},   {"NV12", MEDIASUBTYPE_NV12},
        {"MJPG", MEDIASUBTYPE_MJPG}, {"RGB32", MEDIASUBTYPE_RGB32}, {"ARGB32", MEDIASUBTYPE_ARGB32},
        {"PNG", kPngSubtype},        {"UYVY", MEDIASUBTYPE_UYVY},   {"YV12", MEDIASUBTYPE_YV12}};
    for (const auto& [text, guid] : kNames) {
        if (name == text) {
            return guid;
        }
    }
    GUID parsed;
    std::u16string wide = Utf8ToUtf16(name);
    if (SUCCEEDED(CLSIDFromString(wide.c_str(), &parsed))) {
        return parsed;
    }
    return std::nullopt;
}

void ReadVideoStream(JsonReader& reader, const Json& video, const std::string& path,
                     MediaInfo& info) {
    GUID subtype = MEDIASUBTYPE_H264;
    LONGLONG width = 1280, height = 720, frameTime = kPictureFrameTime;
    if (!video.is_object()) {
        return reader.Fail(path, "not an object");
    }
    for (const auto& [key, value] : video.items()) {
        std::string field = path + "." + key;
        if (key == "subtype") {
            std::optional<GUID> named =
                value.is_string() ? SubtypeNamed(value.get<std::string>()) : std::nullopt;
            if (!named) {
                return reader.Fail(field, "not a subtype name or {GUID}");
            }
            subtype = *named;
        } else if (key == "width") {
            width = reader.Number(value, field, 1, kMaxProbedSide).value_or(0);
        } else if (key == "height") {
            height = reader.Number(value, field, 1, kMaxProbedSide).value_or(0);
        } else if (key == "frameTime") {
            frameTime = reader.Number(value, field, 1, kMaxFrameTime).value_or(0);
        } else {
            return reader.Fail(field, "unknown field");
        }
    }
    if (!reader.Failed()) {
        info.streams.push_back(devices::MakeVideoType(subtype, static_cast<LONG>(width),
                                                      static_cast<LONG>(height), frameTime));
    }
}

void ReadAudioStream(JsonReader& reader, const Json& audio, const std::string& path,
                     MediaInfo& info) {
    LONGLONG channels = 2, rate = 48000, bits = 16;
    if (!audio.is_object()) {
        return reader.Fail(path, "not an object");
    }
    for (const auto& [key, value] : audio.items()) {
        std::string field = path + "." + key;
        if (key == "channels") {
            channels = reader.Number(value, field, 1, 32).value_or(0);
        } else if (key == "samplesPerSec") {
            rate = reader.Number(value, field, 1, 768000).value_or(0);
        } else if (key == "bitsPerSample") {
            bits = reader.Number(value, field, 8, 64).value_or(0);
        } else {
            return reader.Fail(field, "unknown field");
        }
    }
    if (!reader.Failed()) {
        info.streams.push_back(devices::MakeAudioType(
            static_cast<WORD>(channels), static_cast<DWORD>(rate), static_cast<WORD>(bits)));
    }
}

void ReadStreams(JsonReader& reader, const Json& streams, MediaInfo& info) {
    if (!streams.is_array() || streams.size() > kMaxProbedStreams) {
        return reader.Fail(
            "streams", "not a list of at most " + std::to_string(kMaxProbedStreams) + " streams");
    }
    for (std::size_t i = 0; i < streams.size() && !reader.Failed(); ++i) {
        std::string path = "streams[" + std::to_string(i) + "]";
        const Json& stream = streams[i];
        if (!stream.is_object() || stream.size() != 1) {
            return reader.Fail(path, "needs exactly one of video or audio");
        }
        if (stream.contains("video")) {
            ReadVideoStream(reader, stream["video"], path + ".video", info);
        } else if (stream.contains("audio")) {
            ReadAudioStream(reader, stream["audio"], path + ".audio", info);
        } else {
            return reader.Fail(path, "needs exactly one of video or audio");
        }
    }
    // Video streams first, as the stream queries count them.
    std::stable_partition(info.streams.begin(), info.streams.end(),
                          [](const MediaTypeEntry& s) { return s.majortype == MEDIATYPE_Video; });
}

}  // namespace

LONG MediaInfo::VideoStreamCount() const {
    return static_cast<LONG>(std::count_if(streams.begin(), streams.end(), [](const auto& s) {
        return s.majortype == MEDIATYPE_Video;
    }));
}

LONG MediaInfo::AudioStreamCount() const {
    return static_cast<LONG>(streams.size()) - VideoStreamCount();
}

ProbeResult ReadSimulatedMedia(std::string_view text, MediaInfo* info) {
    Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) {
        return BadFormat("simulated media: not a JSON object");
    }
    JsonReader reader;
    MediaInfo parsed;
    for (const auto& [key, value] : document.items()) {
        if (reader.Failed()) {
            break;
        }
        if (key == "streams") {
            ReadStreams(reader, value, parsed);
        } else if (key == "duration") {
            parsed.duration = reader.Number(value, key, 0, kMaxDuration).value_or(0);
        } else if (key == "aspect") {
            if (!value.is_array() || value.size() != 2) {
                reader.Fail(key, "not a pair");
                break;
            }
            auto x = reader.Number(value[0], key + "[0]", 1, 65535);
            auto y = reader.Number(value[1], key + "[1]", 1, 65535);
            if (x && y) {
                parsed.aspect = std::pair<LONG, LONG>(static_cast<LONG>(*x), static_cast<LONG>(*y));
            }
        } else if (key == "interleaved") {
            parsed.interleaved = reader.Number(value, key, 0, 1).value_or(0) != 0;
        } else if (key == "videoDecoders") {
            parsed.videoDecoders = reader.Texts(value, key);
        } else if (key == "audioDecoders") {
            parsed.audioDecoders = reader.Texts(value, key);
        } else if (key == "colour") {
            parsed.colour =
                static_cast<COLORREF>(reader.Number(value, key, 0, 0xFFFFFF).value_or(0));
        } else {
            reader.Fail(key, "unknown field");
        }
    }
    if (reader.Failed()) {
        return BadFormat("simulated media: " + reader.Error());
    }
    // As a real file without a stream is refused.
    if (parsed.streams.empty()) {
        return BadFormat("simulated media: no video or audio stream");
    }
    *info = std::move(parsed);
    return {};
}

ProbeResult ProbeMediaBytes(std::string_view bytes, MediaInfo* info) {
    if (IsSimulatedMedia(bytes)) {
        return ReadSimulatedMedia(bytes, info);
    }
    AvMediaInput input;
    std::string error;
    const HRESULT opened = input.OpenBytes(std::string(bytes), &error);
    return ProbeAvInput(input, opened, error, info);
}

ProbeResult ProbeMediaFile(std::u16string_view path, MediaInfo* info) {
    files::RandomReadFile file;
    if (const HRESULT hr = file.Open(path); FAILED(hr)) {
        return {hr, "file cannot be read"};
    }
    char start[kSniffedBytes];
    std::size_t read = 0;
    if (FAILED(file.ReadAt(0, start, sizeof start, &read))) {
        return {E_FAIL, "file cannot be read"};
    }
    if (IsSimulatedMedia(std::string_view(start, read))) {
        std::string text;
        const HRESULT hr = files::ReadWholeFile(path, kMaxDescriptorBytes, &text);
        if (hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) {
            return BadFormat("simulated media descriptor too large");
        }
        if (FAILED(hr)) {
            return {hr, "file cannot be read"};
        }
        return ReadSimulatedMedia(text, info);
    }
    AvMediaInput input;
    std::string error;
    const HRESULT opened = input.OpenFile(path, &error);
    return ProbeAvInput(input, opened, error, info);
}

std::optional<std::pair<LONG, LONG>> VideoSizeOf(const MediaTypeEntry& stream) {
    AM_MEDIA_TYPE view = devices::ViewOf(stream);
    const BITMAPINFOHEADER* header = BitmapHeaderOf(view);
    if (header == nullptr || header->biHeight == std::numeric_limits<LONG>::min()) {
        return std::nullopt;
    }
    LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    return std::pair<LONG, LONG>(header->biWidth, height);
}

std::optional<REFERENCE_TIME> FrameTimeOf(const MediaTypeEntry& stream) {
    AM_MEDIA_TYPE view = devices::ViewOf(stream);
    if (const VIDEOINFOHEADER* header = VideoInfoOf(view)) {
        return header->AvgTimePerFrame;
    }
    if (const VIDEOINFOHEADER2* header = VideoInfo2Of(view)) {
        return header->AvgTimePerFrame;
    }
    return std::nullopt;
}

}  // namespace haldor::mediagraph
