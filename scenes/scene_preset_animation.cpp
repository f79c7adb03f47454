#include "scenes/scene_preset_animation.h"

#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "engines/render/reference_clock.h"
#include "items/video_item.h"
#include "scenes/item_transition_effect.h"
#include "scenes/preset_links.h"
#include "scenes/scene_config.h"

namespace scene_preset_animation {

enum class PresetChange { kNone, kAppears, kDisappears, kMoves };

PresetChange ClassifyChange(CVideoItem& item) {
    // The getters give the new preset's values: the scene's preset id is already the new one.
    const bool visibleAfter = item.GetVisible() != 0;
    if (item.visible_an != 0 && visibleAfter != (item.transition.startValues.visible != 0)) {
        return visibleAfter ? PresetChange::kAppears : PresetChange::kDisappears;
    }
    return visibleAfter && (LinksColoursToPresets(item) || LinksPlaceToPresets(item))
               ? PresetChange::kMoves
               : PresetChange::kNone;
}

// A move of `flags` that starts at `start` and lasts `duration` (0: one step at `start`).
void StartMove(CVideoItem& item, INT flags, INT mode, LONGLONG now, LONGLONG start,
               LONGLONG duration, const CString& easing) {
    ItemTransitionState& move = item.transition;
    move.flags = flags;
    move.mode = mode;
    move.factor = 0;
    move.currentTime = now;
    move.switchTime = start;
    move.duration = duration;
    move.easingName = easing;
}

}  // namespace scene_preset_animation

void AnimatePresetChange(CVideoPlaceConfig& scene, LONGLONG now) {
    using namespace scene_preset_animation;
    CHaldorDlg* owner = scene.owner;
    if (owner == nullptr) {
        return;
    }
    const CJXEffectTransitionList& effects = owner->m_transitionsList;
    const LONGLONG presetTime =
        static_cast<LONGLONG>(std::max(scene.preset_trtime, 0)) * kReferenceTimePerMillisecond;
    std::vector<std::pair<ComPtr<CVideoItem>, PresetChange>> changes;
    LONGLONG longestAppearing = 0;
    for (const ComPtr<CVideoItem>& item : scene.items) {
        const PresetChange change = ClassifyChange(*item);
        if (change == PresetChange::kNone) {
            continue;
        }
        if (change == PresetChange::kAppears && HasItemTransition(*item, effects)) {
            longestAppearing = std::max<LONGLONG>(
                longestAppearing, item->transitiontime * kReferenceTimePerMillisecond);
        }
        changes.emplace_back(item, change);
    }
    const LONGLONG total = std::max(presetTime, longestAppearing);
    const LONGLONG movesStart = now + total - presetTime;
    for (const auto& [item, change] : changes) {
        const bool effect = HasItemTransition(*item, effects);
        const LONGLONG effectTime = item->transitiontime * kReferenceTimePerMillisecond;
        switch (change) {
            case PresetChange::kAppears:
                if (effect) {
                    item->StartFade(0, 1, now + total - effectTime, 0);
                } else {
                    StartMove(*item, kTransitionAnimatesVisible, kTransitionModeStep, now,
                              now + total, 0, CString());
                }
                break;
            case PresetChange::kDisappears:
                if (effect) {
                    item->StartFade(1, -1, movesStart, 0);
                } else {
                    StartMove(*item, kTransitionAnimatesVisible, kTransitionModeStep, now,
                              movesStart, 0, CString());
                }
                break;
            default:
                StartMove(*item, kTransitionAnimatesPlacement, kTransitionModeLinear, now,
                          movesStart, presetTime, scene.preset_trfunc);
                break;
        }
        owner->AddAnimatedItem(item.Get());
    }
}
