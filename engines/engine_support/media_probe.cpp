#include "engines/engine_support/media_probe.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engines/engine_support/reference_time.h"
#include "platform/base/guid_text.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

using devices::MediaTypeEntry;
using Json = nlohmann::json;

constexpr REFERENCE_TIME kPictureFrameTime = 333333;  // pictures are shown at 30 frames a second
// 'png ': the subtype a still picture decoder offers.
constexpr GUID kPngSubtype = FourccSubtype(0x20676E70);

ProbeResult BadFormat(std::string reason) {
    return {HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), std::move(reason)};
}

std::uint32_t Le32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t Le16(const char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

ProbeResult ProbeWav(std::string_view bytes, MediaInfo* info) {
    std::optional<WAVEFORMATEX> format;
    std::uint64_t dataBytes = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        std::uint64_t size = Le32(bytes.data() + at + 4);
        std::size_t body = at + 8;
        // A chunk cut off by the end of the file counts with what is there.
        std::uint64_t available = std::min<std::uint64_t>(size, bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16) {
                return BadFormat("WAV: short fmt chunk");
            }
            WAVEFORMATEX parsed{};
            parsed.wFormatTag = Le16(bytes.data() + body);
            parsed.nChannels = Le16(bytes.data() + body + 2);
            parsed.nSamplesPerSec = Le32(bytes.data() + body + 4);
            parsed.nAvgBytesPerSec = Le32(bytes.data() + body + 8);
            parsed.nBlockAlign = Le16(bytes.data() + body + 12);
            parsed.wBitsPerSample = Le16(bytes.data() + body + 14);
            format = parsed;
        } else if (id == "data") {
            dataBytes = available;
        }
        at = body + static_cast<std::size_t>(
                        std::min<std::uint64_t>(size + (size & 1), bytes.size() - body));
    }
    if (!format) {
        return BadFormat("WAV: no fmt chunk");
    }
    if (format->nChannels < 1 || format->nChannels > 32 || format->nSamplesPerSec < 1 ||
        format->nSamplesPerSec > 768000 || format->wBitsPerSample < 8 ||
        format->wBitsPerSample > 64 || format->nAvgBytesPerSec == 0) {
        return BadFormat("WAV: absurd format");
    }
    MediaInfo probed;
    probed.streams.push_back(
        devices::MakeAudioType(format->nChannels, format->nSamplesPerSec, format->wBitsPerSample));
    probed.duration =
        static_cast<LONGLONG>(dataBytes * kReferenceTimePerSecond / format->nAvgBytesPerSec);
    *info = std::move(probed);
    return {};
}

// A picture's size from its header alone: probing a picture never decodes its pixels.
using PictureSizeReader = HRESULT (*)(const BYTE* bytes, std::size_t size, int* width, int* height);

ProbeResult ProbePicture(std::string_view bytes, PictureSizeReader readSize, const GUID& subtype,
                         MediaInfo* info) {
    int width = 0;
    int height = 0;
    if (FAILED(
            readSize(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &width, &height))) {
        return BadFormat("picture: damaged header or absurd size");
    }
    MediaInfo probed;
    probed.streams.push_back(devices::MakeVideoType(subtype, width, height, kPictureFrameTime));
    *info = std::move(probed);
    return {};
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
            width = reader.Number(value, field, 1, 16384).value_or(0);
        } else if (key == "height") {
            height = reader.Number(value, field, 1, 16384).value_or(0);
        } else if (key == "frameTime") {
            frameTime = reader.Number(value, field, 1, 100000000).value_or(0);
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
            parsed.duration = reader.Number(value, key, 0, LONGLONG{1} << 50).value_or(0);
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
    *info = std::move(parsed);
    return {};
}

ProbeResult ProbeMediaBytes(std::string_view bytes, MediaInfo* info) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") {
        return ProbeWav(bytes, info);
    }
    if (bytes.size() >= 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
        return ProbePicture(bytes, picture::ReadPngSize, kPngSubtype, info);
    }
    if (bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")) {
        return ProbePicture(bytes, picture::ReadGifSize, MEDIASUBTYPE_ARGB32, info);
    }
    std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && bytes[first] == '{') {
        return ReadSimulatedMedia(bytes, info);
    }
    return BadFormat("media of no known kind");
}

ProbeResult ProbeMediaFile(std::u16string_view path, MediaInfo* info) {
    std::string bytes;
    const HRESULT hr = files::ReadWholeFile(path, kMaxProbeFileBytes, &bytes);
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) {
        return BadFormat("file too large to probe");
    }
    if (FAILED(hr)) {
        return {hr, "file cannot be read"};
    }
    return ProbeMediaBytes(bytes, info);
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
