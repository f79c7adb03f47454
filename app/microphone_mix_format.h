// The audio engine's mix format, which follows the microphone device setting: 32-bit float
// samples in the microphone's channel count and rate, 2 channels and 44100 Hz where the setting
// leaves them 0.
#pragma once

#include "app/settings.h"
#include "platform/dshow/media_type.h"

WAVEFORMATEX MicrophoneMixFormat(const CSettings& settings);
