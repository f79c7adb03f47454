// An endpoint's own volume and mute, as the volume services of an audio client that has no
// stream read and write them: kept in the catalogue entry, and set on the sound server first for
// the server's endpoints (whose entries the server then keeps up to date).
#pragma once

#include <string>

#include "platform/coreaudio/endpoint_stream.h"

namespace haldor::devices {

// One channel level for each channel of the endpoint's mix format (two without one).
// AUDCLNT_E_DEVICE_INVALIDATED for an endpoint that is gone.
HRESULT GetEndpointVolume(const std::u16string& id, VolumeLevels* levels);
// E_INVALIDARG for levels of another channel count; the server's failure for its endpoints.
HRESULT SetEndpointVolume(const std::u16string& id, const VolumeLevels& levels);

}  // namespace haldor::devices
