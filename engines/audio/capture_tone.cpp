#include "engines/audio/capture_tone.h"

#include <cmath>
#include <numbers>

#include "engines/audio/audio_engine.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::audio {
namespace {

// The phase is taken from the frame's place in a window of this many seconds, so that it stays
// exact at any clock time; tones in hundredths of a hertz repeat whole periods in it.
constexpr LONGLONG kTonePhaseWindowSeconds = 100;

float ToneOf(const devices::EndpointEntry& endpoint) {
    const bool hears = endpoint.flow == devices::EndpointFlow::Capture &&
                       (endpoint.state & devices::kEndpointActive) != 0;
    return hears ? endpoint.toneHz : 0.0f;
}

}  // namespace

float CaptureToneHz(SourceKind kind, std::u16string_view source) {
    if (kind == SourceKind::Endpoint) {
        std::optional<devices::EndpointEntry> endpoint = devices::FindEndpoint(source);
        return endpoint ? ToneOf(*endpoint) : 0.0f;
    }
    if (kind == SourceKind::DefaultCapture) {
        for (const devices::EndpointEntry& endpoint : devices::GetCatalogue().endpoints) {
            if (endpoint.flow == devices::EndpointFlow::Capture && endpoint.defaultFor[0]) {
                return ToneOf(endpoint);
            }
        }
    }
    return 0.0f;
}

void AddTone(float hz, LONGLONG first, std::size_t frames, const std::array<float, 2>& gains,
             float* out) {
    if (hz <= 0.0f || (gains[0] == 0.0f && gains[1] == 0.0f)) {
        return;
    }
    const LONGLONG window = kTonePhaseWindowSeconds * kMixSampleRate;
    const double step = 2.0 * std::numbers::pi * static_cast<double>(hz) / kMixSampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const LONGLONG frame = (first + static_cast<LONGLONG>(i)) % window;
        const float sample =
            kToneAmplitude * static_cast<float>(std::sin(step * static_cast<double>(frame)));
        out[i * 2] += sample * gains[0];
        out[i * 2 + 1] += sample * gains[1];
    }
}

}  // namespace haldor::audio
