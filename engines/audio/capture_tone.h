// What a capture endpoint of the device catalogue sounds like. No sound card is opened, so each
// capture endpoint gives a sine of the frequency its catalogue entry names, the same on every
// channel and continuous in time, whoever reads it and when.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engines/audio/audio_description.h"
#include "platform/base/types.h"

namespace haldor::audio {

// A tone well below full scale, so that a few mixed together do not clip.
inline constexpr float kToneAmplitude = 0.25f;

// The tone of a source: its endpoint's for an endpoint id, the default capture endpoint's for
// "default:1" (only while active); 0 for every other source and for render endpoints.
float CaptureToneHz(SourceKind kind, std::u16string_view source);

// Adds the tone of `hz` at the mix frames [first, first + frames), each channel times its gain,
// to `out` (stereo frames).
void AddTone(float hz, LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
             float* out);

}  // namespace haldor::audio
