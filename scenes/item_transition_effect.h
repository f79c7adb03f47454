// Whether an item plays an effect of the transition list when it appears or goes, in a scene
// switch or a change of preset.
#pragma once

class CJXEffectTransitionList;
class CVideoItem;

// A positive "transitiontime" and a "transitionid" that names an effect of `effects`.
bool HasItemTransition(const CVideoItem& item, const CJXEffectTransitionList& effects);
