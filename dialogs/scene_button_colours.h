// The colours of the scene panels' scene buttons. Every panel's buttons share two sets: the
// default set, and the set of the buttons at or beyond the scene limit ("scenemaxcount"), which
// pages may recolour ("scenedisabledbtnclr") and which starts as a copy of the default set. A
// set is the 21 values of a skinned button's seven looks, three each (face, frame, text), in the
// order of CButtonSkin's look indices.
#pragma once

#include <array>
#include <span>

#include "dialogs/button_skin.h"
#include "platform/base/types.h"

class CPropsDlg;

inline constexpr std::size_t kSceneButtonColourCount = 3 * CButtonSkin::kColourSetCount;
// How many leading values of the disabled set a page may replace.
inline constexpr std::size_t kMaxDisabledSceneButtonColours = 15;

using SceneButtonColourSet = std::array<COLORREF, kSceneButtonColourCount>;

const SceneButtonColourSet& DefaultSceneButtonColours();
const SceneButtonColourSet& DisabledSceneButtonColours();
// The disabled set becomes the default set with its first values replaced by `values` (those
// beyond kMaxDisabledSceneButtonColours are ignored). Process-wide: every dialog's panels share
// it. UI thread.
void SetDisabledSceneButtonColours(std::span<const COLORREF> values);

// Gives each scene button of the panel its own copy of the disabled set when `maxSceneCount` is
// above 0 and the button's index is at or beyond it, else of the default set, and repaints the
// buttons that have a window.
void ApplySceneButtonColours(CPropsDlg& panel, INT maxSceneCount);
