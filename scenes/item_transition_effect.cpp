#include "scenes/item_transition_effect.h"

#include "items/video_item.h"
#include "records/effect_lists.h"

bool HasItemTransition(const CVideoItem& item, const CJXEffectTransitionList& effects) {
    return item.transitiontime > 0 && !item.transitionid.IsEmpty() &&
           effects.entries.find(item.transitionid) != effects.entries.end();
}
