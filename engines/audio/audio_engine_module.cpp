#include "engines/audio/audio_engine_module.h"

namespace haldor::audio {

LiveObjectRegistry& LiveObjects() {
    static LiveObjectRegistry registry;
    return registry;
}

}  // namespace haldor::audio
