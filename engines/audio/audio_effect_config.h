// The `config` texts of an audio object's effects: "name:value" pairs separated by "&", as in
// "volume:0.500000&enable:1" (volume), "volume:1.0e+00,5.0e-01" (per-channel volume) and
// "period:1000000" (meters, in 100-ns units). Numbers are read the same in every locale.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace haldor::audio {

// The value of the first pair with that name; nothing when there is none.
std::optional<std::u16string_view> ConfigValue(std::u16string_view config,
                                               std::u16string_view name);

struct VolumeSetting {
    float volume = 1.0f;
    bool enabled = true;

    float Gain() const { return enabled ? volume : 0.0f; }
};
// "volume" (default 1) and "enable" (default 1); nothing for a volume that is no number or is
// negative.
std::optional<VolumeSetting> ParseVolumeConfig(std::u16string_view config);

// "volume" as comma-separated channel volumes (an empty text or value: none); nothing for a
// value that is no number, is negative, or lists more than `maxChannels` channels.
std::optional<std::vector<float>> ParseChannelVolumes(std::u16string_view config,
                                                      std::size_t maxChannels);

// The shortest and longest meter periods, 100-ns units: 1 ms and one hour.
inline constexpr LONGLONG kMinMeterPeriod = 10'000;
inline constexpr LONGLONG kMaxMeterPeriod = 36'000'000'000;
// "period" in 100-ns units; nothing when absent, no whole number, or outside the bounds above.
std::optional<LONGLONG> ParseMeterPeriod(std::u16string_view config);

}  // namespace haldor::audio
