#include "engines/engine_support/media_library_settings.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace haldor::mediagraph {

void ApplyMediaLibrarySettings() {
    static std::once_flag applied;
    std::call_once(applied, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMaxMediaAllocationBytes);
    });
}

}  // namespace haldor::mediagraph
