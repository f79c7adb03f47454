// The animation of a change of preset on the program view, played by the render thread.
#pragma once

#include "platform/base/types.h"

class CVideoPlaceConfig;

// Starts the items' animations from their start records (set before `scene.preset_id` became
// the new preset) to the new preset, from `now` on the engine clock (100 ns), and puts each
// animated item at the end of the owner's animation list. With C the scene's preset time and E
// the longest item transition of an appearing item, T = max(C, E): disappearing items go at
// now + T - C, moving items move from then over C, appearing items are shown by now + T. Runs
// under the render lock.
void AnimatePresetChange(CVideoPlaceConfig& scene, LONGLONG now);
