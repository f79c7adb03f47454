#include "engines/mediagraph/encoding_settings.h"

#include <charconv>
#include <optional>

#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

// A positive number, or nothing for any other text.
std::optional<LONG> PositiveNumber(std::string_view text) {
    LONG value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

void ReadOption(std::string_view option, EncodingSettings& settings) {
    const bool context = option.starts_with("ctx:");
    if (context) {
        option.remove_prefix(4);
    }
    std::size_t colon = option.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return;
    }
    std::string_view name = option.substr(0, colon);
    std::string_view value = option.substr(colon + 1);
    if (context && name == "b") {
        settings.videoBitrate = PositiveNumber(value).value_or(settings.videoBitrate);
    } else if (context && name == "g") {
        settings.keyFrameSeconds = PositiveNumber(value).value_or(settings.keyFrameSeconds);
    } else {
        (context ? settings.contextOptions : settings.codecOptions)
            .emplace_back(std::string(name), std::string(value));
    }
}

}  // namespace

void ReadCodecParameters(std::u16string_view parameters, EncodingSettings& settings) {
    std::string text = Utf16ToUtf8(parameters);
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find('&');
        ReadOption(rest.substr(0, end), settings);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

bool IsH264Codec(std::string_view name) {
    return name.empty() || name == "libx264ext" || name == "libx264" || name == "h264";
}

bool IsAacCodec(std::string_view name) {
    return name.empty() || name == "aac" || name == "libfdk_aac" || name == "libvoaacenc";
}

}  // namespace haldor::mediagraph
