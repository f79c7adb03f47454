// The sound of the endpoints no sound server serves. There is no sound card behind them, so
// their sound is simulated on the platform clock:
// - A render endpoint plays its streams as a device would: each stream's frames are heard one
//   after another from the moment they are written, at 48000 frames a second; a stream that runs
//   dry stalls until it is fed again. What the endpoint plays (the streams at their volumes) is
//   kept for a few seconds, and its loopback streams hear it.
// - A capture endpoint hears a sine of its catalogue tone (`toneHz`, silence when 0) at a
//   quarter of full scale, times its volume, continuous in time whoever listens and when.
// Capture and loopback streams hand out what was heard since they last looked, converted to
// their own rate and channels, at most their buffer's worth.
#pragma once

#include <memory>

#include "platform/coreaudio/endpoint_stream.h"

namespace haldor::devices {

// What a simulated render stream is fed at, and what its endpoint plays.
constexpr DWORD kSimulatedDeviceRate = 48000;
// The amplitude of a simulated capture endpoint's tone.
constexpr float kSimulatedToneAmplitude = 0.25f;

// AUDCLNT_E_UNSUPPORTED_FORMAT for a render stream at another rate.
HRESULT OpenSimulatedStream(const EndpointEntry& endpoint, const StreamRequest& request,
                            std::shared_ptr<EndpointStream>* stream);

}  // namespace haldor::devices
