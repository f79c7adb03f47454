// Media times as tests write them: positions, durations and cue points count 100-ns units.
// Test code only.
#pragma once

#include "platform/base/types.h"

inline constexpr INT64 kSecond = 10000000;
