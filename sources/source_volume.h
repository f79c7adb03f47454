// The attenuation a media graph plays a source's level at.
#pragma once

#include "platform/base/types.h"

// The graph's "target\audio\volume" for a level in percent: -10000 (silence) at 0, 0 at 100 and
// above, and between them -10000 times the cube of (1 - level / 100), truncated toward zero. A
// level outside 0..100 is taken as the nearer end, so that a louder setting never plays quieter.
LONG AttenuationForLevel(int level);
