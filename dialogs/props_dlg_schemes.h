// The colour schemes of the scene panel's skinned buttons: the light list buttons, the dark
// header buttons, the scene buttons and the preset buttons, with the variants of layout mode 2.
#pragma once

#include <array>

#include "dialogs/button_skin.h"

enum class ButtonScheme { kLight, kDark, kDarkOfLayout2, kScene, kSceneOfLayout2, kPreset };

using ButtonSchemeColours = std::array<ButtonColours, CButtonSkin::kColourSetCount>;

// The seven colour sets of `scheme`, in the order of CButtonSkin's look indices.
const ButtonSchemeColours& ButtonSchemeSets(ButtonScheme scheme);
// Gives `button` the seven colour sets of `scheme`; no repaint.
void ApplyButtonScheme(CButtonSkin& button, ButtonScheme scheme);
