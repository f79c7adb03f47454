// The Core Audio objects made from catalogue endpoints. They hold only the endpoint's id and
// answer from the catalogue; once the endpoint is removed their calls answer E_NOTFOUND.
#pragma once

#include <string>

#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::devices {

// The endpoint with that id, or the device an endpoint's connector leads to (a device with only
// an instance id, which is no endpoint): E_NOTFOUND for other ids.
HRESULT CreateAudioDevice(const std::u16string& id, IMMDevice** device);

}  // namespace haldor::devices
