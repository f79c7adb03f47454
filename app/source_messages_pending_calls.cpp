#include "app/source_messages_pending_calls.h"

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "sources/video_source.h"

namespace {

bool ShowsSource(const CVideoItem& item, const CVideoSource* source) {
    if (item.source.Get() == source) {
        return true;
    }
    for (const ComPtr<CVideoItem>& child : item.childItems) {
        if (child && child->source.Get() == source) {
            return true;
        }
    }
    return false;
}

bool HoldsItem(const CVideoItem& candidate, const CVideoItem* item) {
    if (&candidate == item) {
        return true;
    }
    for (const ComPtr<CVideoItem>& child : candidate.childItems) {
        if (child.Get() == item) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The presentation's scenes are walked as lookups walk them; linked items come with the dialog
// utilities.
bool SourceIsUsedByAScene(const CHaldorDlg& dialog, const CVideoSource* source) {
    if (source == nullptr) {
        return false;
    }
    bool used = false;
    dialog.presentation.ForEachScene([&](const CVideoPlaceConfig* scene) {
        if (used || scene == nullptr) {
            return;
        }
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item && ShowsSource(*item, source)) {
                used = true;
                return;
            }
        }
    });
    return used;
}

bool ItemIsOnAnActiveView(const CHaldorDlg& dialog, const CVideoItem* item) {
    if (item == nullptr) {
        return false;
    }
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (!view || view->m_active == 0) {
            continue;
        }
        ComPtr<CVideoPlaceConfig> scene;
        if (FAILED(view->GetScene(scene, false)) || !scene) {
            continue;
        }
        for (const ComPtr<CVideoItem>& candidate : scene->items) {
            if (candidate && HoldsItem(*candidate, item)) {
                return true;
            }
        }
    }
    return false;
}

// The playlist's loop switch comes with the playlist settings; until then the stored action.
INT EffectiveFinishAction(const CVideoSource& source) {
    return source.OpWhenFinished;
}

// Sources build no graph of the alternative classes yet.
bool IsAlternativeFileGraph(IJXMediaGraph*) {
    return false;
}

// The source properties come with the property access of items and sources.
CString SourceItemList(CVideoSource&) {
    return CString();
}

// No source hosts a Flash movie yet.
void CallFlashFunction(CVideoSource&, const CString&) {}

// The views have no level-meter controls yet.
void ShowViewMeterLevels(CHaldorView&, bool, INT, INT) {}

// The native scene panel has no window yet.
void ForwardDpiChangeToScenePanel(CHaldorView&, WPARAM, LPARAM) {}
