// Look-ups in the model by object, source and id, and the window a view's UI is shown over.
// Handlers of messages that name an object use them to drop what is no longer there. They walk
// the model on the UI thread.
#include "app/main_dialog.h"
#include "app/preview_dlg.h"
#include "items/video_item.h"
#include "sources/video_source.h"

namespace {

// Whether `matches` holds for the item, its mask item (the one item it keeps beside its
// children) or one of its child items.
template <class Match>
bool ItemOrItsPartsMatch(const CVideoItem& item, Match matches) {
    if (matches(item) || (item.maskItem && matches(*item.maskItem))) {
        return true;
    }
    for (const ComPtr<CVideoItem>& child : item.childItems) {
        if (child && matches(*child)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CHaldorDlg::IsItemOnActiveView(const CVideoItem* item) const {
    if (item == nullptr) {
        return false;
    }
    const auto isItem = [item](const CVideoItem& candidate) { return &candidate == item; };
    for (std::size_t index = 0; index < m_views.size(); ++index) {
        const CHaldorView* view = ActiveView(static_cast<INT>(index));
        ComPtr<CVideoPlaceConfig> scene;
        if (view == nullptr || FAILED(presentation.GetScene(scene, view->m_currentSceneRef)) ||
            !scene) {
            continue;
        }
        for (const ComPtr<CVideoItem>& candidate : scene->items) {
            if (candidate && ItemOrItsPartsMatch(*candidate, isItem)) {
                return true;
            }
        }
    }
    return false;
}

bool CHaldorDlg::IsSourceInScenes(const CVideoSource* source) const {
    if (source == nullptr) {
        return false;
    }
    const auto showsSource = [source](const CVideoItem& item) {
        return item.source.Get() == source;
    };
    bool found = false;
    presentation.ForEachScene([&](const CVideoPlaceConfig* scene) {
        if (found || scene == nullptr) {
            return;
        }
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item && ItemOrItsPartsMatch(*item, showsSource)) {
                found = true;
                return;
            }
        }
    });
    return found;
}

ComPtr<CVideoItem> CHaldorDlg::FindItemById(REFGUID id) const {
    ComPtr<CVideoItem> item;
    presentation.FindItemByGuid(item, id, true);
    return item;
}

ComPtr<CVideoItem> CHaldorDlg::FindItemByIdString(const WCHAR* text) const {
    ComPtr<CVideoItem> item;
    presentation.FindItemById(item, text, true);
    return item;
}

CWnd* CHaldorDlg::GetViewUiTarget(INT index, CWnd* fallback) {
    const bool ofView = index >= 1 && static_cast<std::size_t>(index) < m_views.size();
    CHaldorView* view = ofView ? m_views[static_cast<std::size_t>(index)].get() : nullptr;
    if (ofView && view == nullptr) {
        return fallback;
    }
    if (m_mainUiHostWindow.m_hWnd != nullptr) {
        return view != nullptr ? &view->m_uiHostWindow : &m_mainUiHostWindow;
    }
    if (fallback != nullptr) {
        return fallback;
    }
    return view != nullptr ? static_cast<CWnd*>(view->m_previewDialog.get()) : this;
}
