// What every audio engine in the process shares: the registry of live engine objects, which
// tests read through audio_engine_testing.h.
#pragma once

#include "engines/engine_support/live_objects.h"

namespace haldor::audio {

LiveObjectRegistry& LiveObjects();

}  // namespace haldor::audio
