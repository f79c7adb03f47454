#include "engines/audio/audio_effect_config.h"

#include "platform/text/number_parse.h"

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

std::optional<VolumeSetting> ParseVolumeConfig(std::u16string_view config) {
    VolumeSetting setting;
    if (auto volume = ConfigValue(config, u"volume")) {
        std::optional<double> number = ParseWholeDouble(*volume);
        if (!number || *number < 0) {
            return std::nullopt;
        }
        setting.volume = static_cast<float>(*number);
    }
    if (auto enable = ConfigValue(config, u"enable")) {
        std::optional<double> number = ParseWholeDouble(*enable);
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
        std::optional<double> number = ParseWholeDouble(rest.substr(0, comma));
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
    if (!text) {
        return std::nullopt;
    }
    LONGLONG period = 0;
    if (ParseWholeInteger(*text, kMinMeterPeriod, kMaxMeterPeriod, &period) !=
        WholeNumber::kNumber) {
        return std::nullopt;
    }
    return period;
}

}  // namespace haldor::audio
