// Switching a scene to another preset. When the program view shows the scene the change is
// animated on the render thread's animation list: items that disappear go first, moving items
// move with the scene's easing, items that appear come last.
#include <algorithm>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "dialogs/props_dlg.h"
#include "engines/render/reference_clock.h"
#include "items/item_property_names.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/haldor_view.h"
#include "scenes/item_transition_effect.h"
#include "scenes/preset_links.h"
#include "scenes/scene_config.h"
#include "scenes/scene_preset_animation.h"
#include "scenes/video_dlg.h"
#include "sources/video_sync.h"

namespace scene_preset_switch {

// Whether the item shows under preset `id`, whose record the item already has.
bool VisibleUnder(CVideoItem& item, REFGUID id) {
    if (item.visible_an == 0 || id == GUID_NULL) {
        return item.visible != 0;
    }
    ComPtr<CVideoItemPreset> preset;
    item.FindPreset(id, &preset);
    return preset ? preset->visible != 0 : item.visible != 0;
}

// What each item was before the switch, for the steps that follow it.
struct ItemBefore {
    ComPtr<CVideoItem> item;
    bool sourceVisible = false;  // in the program view's scene
    bool visibleAfter = false;
};

CVideoPlaceConfig* ProgramScene(const CHaldorDlg* owner) {
    return owner != nullptr && !owner->m_views.empty() ? owner->m_views[0]->ShownScene() : nullptr;
}

// Media that came into sight run or refresh as their sources ask; every source saves its
// playback so that the switch can be undone by the next scene load.
void StartMediaComingIntoSight(const std::vector<ItemBefore>& before) {
    for (const ItemBefore& entry : before) {
        CVideoItem& item = *entry.item;
        CVideoSource* source = item.source.Get();
        if (source == nullptr) {
            continue;
        }
        if (entry.visibleAfter) {
            source->RequestRedraw();
            if (item.IsInCurrentScene() && !entry.sourceVisible) {
                haldor::items::props::StartSourceComingIntoSight(item);
            }
        }
    }
    for (const ItemBefore& entry : before) {
        if (entry.item->source) {
            entry.item->source->SavePlayback();
        }
    }
}

// Re-lays out what follows the preset; true when an item's visibility follows it.
bool RerenderLinkedItems(const std::vector<ItemBefore>& before) {
    bool visibilityChanged = false;
    for (const ItemBefore& entry : before) {
        CVideoItem& item = *entry.item;
        RerenderPresetLinkedValues(item, item.visible_an != 0);
        if (item.visible_an != 0) {
            if (item.source) {
                item.source->ApplyVolume();
            }
            visibilityChanged = true;
        }
    }
    return visibilityChanged;
}

}  // namespace scene_preset_switch

HRESULT CVideoPlaceConfig::ApplyPreset(REFGUID id) {
    using namespace scene_preset_switch;
    INT unusedIndex = 0;
    if (id != GUID_NULL && FAILED(GetPresetIndex(unusedIndex, id))) {
        return E_INVALIDARG;
    }
    if (id == preset_id) {
        return S_FALSE;
    }
    std::vector<ItemBefore> before;
    for (const ComPtr<CVideoItem>& item : items) {
        item->PrepareForPreset(id);
        ItemBefore entry{item, false, VisibleUnder(*item, id)};
        if (entry.visibleAfter && item->loadPending != 0) {
            item->RunPendingLoad();
        }
        before.push_back(std::move(entry));
    }
    for (ItemBefore& entry : before) {
        entry.sourceVisible = entry.item->source && entry.item->source->IsVisibleInCurrentScene();
    }
    StartMediaComingIntoSight(before);

    {
        CAutoLock lock(GetRenderLock());
        ComPtr<IReferenceClock> clock;
        if (owner != nullptr) {
            if (const ComPtr<IRenderEngine> engine = owner->GetRenderEngine()) {
                engine.As(&clock);
            }
        }
        const bool programShows = ProgramScene(owner) == this;
        if (programShows) {
            for (const ComPtr<CVideoItem>& item : items) {
                item->SnapshotLayout(item->transition.startValues);
            }
        }
        preset_id = id;
        if (programShows) {
            for (const ComPtr<CVideoItem>& item : items) {
                item->NormalizeRotation();
            }
        }
        if (programShows && clock) {
            REFERENCE_TIME now = 0;
            clock->GetTime(&now);
            AnimatePresetChange(*this, std::max<REFERENCE_TIME>(now, 1));
        }
        const bool visibilityChanged = RerenderLinkedItems(before);
        if (owner != nullptr) {
            for (const std::unique_ptr<CHaldorView>& view : owner->m_views) {
                if (view->m_active == 0 || view->ShownScene() != this) {
                    continue;
                }
                if (visibilityChanged && view->m_videoDlg) {
                    view->m_videoDlg->RefreshSourceList();
                }
                LayoutScenePanel(*view);
            }
        }
        NotifyChanged();
    }

    for (const ItemBefore& entry : before) {
        CVideoItem& item = *entry.item;
        CVideoSource* source = item.source.Get();
        if (!entry.sourceVisible || source == nullptr || !item.IsInCurrentScene() ||
            source->IsVisibleInCurrentScene()) {
            continue;
        }
        if (source->HasPlaybackSync()) {
            source->syncGroup->PauseAll();
        }
        if (owner != nullptr) {
            CString itemId;
            GuidToString(itemId, item.id);
            owner->m_appEventQueue.PostAppOnEvent(u"videoitem:lastinsthideinprimaryview", itemId,
                                                  nullptr);
        }
    }
    return S_OK;
}
