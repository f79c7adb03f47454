// The state of an item's animated move from one scene preset to the next. The scene starts a
// move when it switches presets; the render thread advances it every frame, under the render
// lock, and the item's animated getters read it.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/item_presets.h"

// Which values a move animates (ItemTransitionState::flags).
constexpr INT kTransitionAnimatesPlacement = 1;  // position, crop, alpha, colours, rotations
constexpr INT kTransitionAnimatesVisible = 2;

// How a move goes from the start values to the preset's (ItemTransitionState::mode).
constexpr INT kTransitionModeLinear = 0;  // eased by the easing curve, through `factor`
constexpr INT kTransitionModeStep = 1;    // the start values until the switch time, then a jump

struct ItemTransitionState {
    float factor = 0;          // progress 0..1 after easing
    LONGLONG currentTime = 0;  // of the last advance, 100-ns units of the engine clock
    LONGLONG switchTime = 0;   // start of the move; the moment of the jump in step mode
    LONGLONG duration = 0;     // 100-ns units; 0 for a step
    INT flags = 0;             // kTransitionAnimates* bits
    INT mode = kTransitionModeLinear;
    CString easingName;                  // a name of the easing table; unknown or empty is linear
    CVideoItemPresetConfig startValues;  // the values in use when the move started
};
