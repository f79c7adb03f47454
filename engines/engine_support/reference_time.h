// Media times and durations count 100-ns units, as the platform's media types do.
#pragma once

#include "platform/dshow/media_type.h"

namespace haldor::mediagraph {

constexpr REFERENCE_TIME kReferenceTimePerSecond = 10000000;

}  // namespace haldor::mediagraph
