// The audio client of a catalogue endpoint: its mix format and its volume services. No sound is
// played or captured; the volumes are the endpoint entry's, so every client of one endpoint sees
// the same levels.
#pragma once

#include <string>

#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::devices {

HRESULT CreateAudioClient(const std::u16string& endpointId, IAudioClient** client);

}  // namespace haldor::devices
