// Showing and hiding an item through "visible": the source's playback follows whether the main
// view still shows it, and an item with a transition of its own fades instead of switching.
#include <algorithm>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/item_properties.h"
#include "items/item_property_names.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "scenes/video_thread.h"

namespace haldor::items::props {
namespace {

bool HasRegisteredTransition(const CVideoItem& item) {
    CHaldorDlg* const owner = item.GetOwner();
    if (owner == nullptr || item.transitionid.IsEmpty() || item.transitiontime <= 0) {
        return false;
    }
    const auto found = owner->m_transitionsList.entries.find(item.transitionid);
    return found != owner->m_transitionsList.entries.end() && found->second.engine_object;
}

// Under the render lock, which the render thread holds while it walks the animated items.
void StartOrStopItemFade(CVideoItem& item, INT visible, bool animate) {
    CHaldorDlg* const owner = item.GetOwner();
    CAutoLock lock(item.GetRenderLock());
    ComPtr<IReferenceClock> clock;
    if (owner != nullptr && owner->m_videoThread) {
        clock = owner->m_videoThread->m_clock;
    }
    if (animate && clock) {
        const float progress =
            item.itemTransitionRunning != 0 ? item.fadeValue : (visible != 0 ? 0.0f : 1.0f);
        LONGLONG now = 0;
        clock->GetTime(&now);
        item.StartFade(progress, visible != 0 ? 1 : -1, std::max<LONGLONG>(now, 1), 0);
        owner->AddAnimatedItem(&item);
    } else {
        item.itemTransitionRunning = 0;
        if (owner != nullptr) {
            owner->RemoveAnimatedItem(&item);
        }
    }
    item.PushRenderObject();
}

}  // namespace

void StartSourceComingIntoSight(CVideoItem& item) {
    CVideoSource& source = *item.source;
    if (source.RefreshOnSrcShow != 0) {
        SetItemProperty(&item, u"refresh", u"", 255);
    }
    if (source.HasPlaybackSync() && (source.LastRunState == 1 || source.StartOnSrcShow != 0) &&
        !source.syncGroup->IsRunning()) {
        source.syncGroup->RunAll();
    }
}

HRESULT ShowOrHideItem(CVideoItem& item, INT visible) {
    const ComPtr<CVideoSource> source = item.source;
    if (visible != 0 && source) {
        source->RequestRedraw();
    }
    const bool animate = visible != item.GetVisible() && HasRegisteredTransition(item);
    const bool wasShownInMainView = source && source->IsVisibleInCurrentScene();
    const bool inMainView = item.IsInCurrentScene();
    if (visible != 0 && inMainView && source && !wasShownInMainView) {
        StartSourceComingIntoSight(item);
    }
    if (source) {
        source->SavePlayback();
    }
    item.GetVisible() = visible;
    CHaldorDlg* const owner = item.GetOwner();
    if (visible == 0 && inMainView && wasShownInMainView && !source->IsVisibleInCurrentScene()) {
        if (source->syncGroup) {
            source->syncGroup->PauseAll();
        }
        if (owner != nullptr) {
            CString id;
            GuidToString(id, item.id);
            owner->m_appEventQueue.PostAppOnEvent(u"videoitem:lastinsthideinprimaryview",
                                                  id.GetString(), nullptr);
        }
    }
    StartOrStopItemFade(item, visible, animate);
    // An item that fades out stays a shown user of its source until the fade ends.
    item.UpdateHiddenState();
    RefreshScenes(item, 0);
    if (source) {
        source->ApplyVolume();
    }
    if (owner != nullptr && item.scene != nullptr) {
        const auto& nested = owner->presentation.nestedScenes;
        if (std::any_of(nested.begin(), nested.end(), [&](const ComPtr<CVideoPlaceConfig>& scene) {
                return scene.Get() == item.scene;
            })) {
            item.scene->NotifyChanged();
        }
    }
    RefreshShowingSourceLists(item);
    return S_OK;
}

}  // namespace haldor::items::props
