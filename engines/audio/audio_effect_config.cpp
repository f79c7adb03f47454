#include "engines/audio/audio_effect_config.h"

#include <charconv>
#include <cmath>
#include <string>

namespace haldor::audio {

std::optional<std::u16string_view> ConfigValue(std::u16string_view config,
                                               std::u16string_view name) {
    while (!config.empty()) {
        std::size_t end = config.find(u'&');
        std::u16string_view pair = config.substr(0, end);
        std::size_t colon = pair.find(u':');
        if (colon != std::u16string_view::npos && pair.substr(0, colon) == name) {
            return pair.substr(colon + 1);
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        config.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<double> ParseNumber(std::u16string_view text) {
    // Numbers are ASCII; anything else makes the text no number.
    constexpr std::size_t kMaxNumberChars = 64;
    if (text.empty() || text.size() > kMaxNumberChars) {
        return std::nullopt;
    }
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    const char* begin = ascii.data();
    if (*begin == '+') {
        ++begin;
    }
    double value = 0;
    auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (error != std::errc{} || end != ascii.data() + ascii.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<VolumeSetting> ParseVolumeConfig(std::u16string_view config) {
    VolumeSetting setting;
    if (auto volume = ConfigValue(config, u"volume")) {
        std::optional<double> number = ParseNumber(*volume);
        if (!number || *number < 0) {
            return std::nullopt;
        }
        setting.volume = static_cast<float>(*number);
    }
    if (auto enable = ConfigValue(config, u"enable")) {
        std::optional<double> number = ParseNumber(*enable);
        if (!number) {
            return std::nullopt;
        }
        setting.enabled = *number != 0;
    }
    return setting;
}

std::optional<std::vector<float>> ParseChannelVolumes(std::u16string_view config,
                                                      std::size_t maxChannels) {
    std::vector<float> volumes;
    std::optional<std::u16string_view> list = ConfigValue(config, u"volume");
    if (!list || list->empty()) {
        return volumes;
    }
    std::u16string_view rest = *list;
    for (;;) {
        std::size_t comma = rest.find(u',');
        std::optional<double> number = ParseNumber(rest.substr(0, comma));
        if (!number || *number < 0 || volumes.size() == maxChannels) {
            return std::nullopt;
        }
        volumes.push_back(static_cast<float>(*number));
        if (comma == std::u16string_view::npos) {
            return volumes;
        }
        rest.remove_prefix(comma + 1);
    }
}

std::optional<LONGLONG> ParseMeterPeriod(std::u16string_view config) {
    std::optional<std::u16string_view> text = ConfigValue(config, u"period");
    if (!text || text->empty() || text->size() > 12) {
        return std::nullopt;
    }
    LONGLONG period = 0;
    for (char16_t c : *text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        period = period * 10 + (c - u'0');
    }
    if (period < kMinMeterPeriod || period > kMaxMeterPeriod) {
        return std::nullopt;
    }
    return period;
}

}  // namespace haldor::audio
