// Giving an item another source: sharing a device already in use, making a source of its own,
// or changing its source in place; and the refreshes that follow.
#include <memory>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "records/object_id.h"
#include "scenes/video_dlg.h"
#include "sources/source_properties.h"

namespace {

// The source of the first item, in the owner's listed, then internal, then nested scenes, whose
// source shows `text` (ignoring case) as `kind`; none without one.
CVideoSource* FindSourceInUse(CHaldorDlg& owner, const CString& text, SourceKind kind) {
    CVideoSource* found = nullptr;
    owner.presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (found == nullptr && item->source && item->source->type == kind &&
                item->source->item.CompareNoCase(text.GetString()) == 0) {
                found = item->source.Get();
            }
        }
    });
    return found;
}

bool SceneShowsSource(const CVideoPlaceConfig& scene, const CVideoSource& source) {
    for (const ComPtr<CVideoItem>& item : scene.items) {
        if (item->source.Get() == &source) {
            return true;
        }
        if (item->source && item->source->type == SOURCE_KIND_GROUP) {
            for (const CVideoItem* user : source.items) {
                if (user->scene != nullptr && item->source->nestedScene.Get() == user->scene) {
                    return true;
                }
            }
        }
    }
    return false;
}

void InvalidateViewsShowing(CHaldorDlg& owner, const CVideoSource& source) {
    for (const std::unique_ptr<CHaldorView>& view : owner.m_views) {
        if (view && view->m_active && view->ShownScene() != nullptr &&
            SceneShowsSource(*view->ShownScene(), source)) {
            if (CVideoDlg* window = view->m_videoDlg.get();
                window != nullptr && window->GetSafeHwnd() != nullptr) {
                window->Invalidate(TRUE);
            }
        }
    }
}

// The source joins or leaves its owner's nested scenes as it is or is not a group.
void FollowGroupKind(CVideoSource& source) {
    if (source.owner == nullptr || !source.nestedScene) {
        return;
    }
    if (source.type == SOURCE_KIND_GROUP) {
        source.owner->presentation.RegisterNestedScene(source.nestedScene.Get());
    } else {
        source.owner->presentation.UnregisterNestedScene(source.nestedScene.Get());
    }
}

}  // namespace

void CVideoItem::FollowSourceChange(bool shared) {
    CHaldorDlg* const dialog = GetOwner();
    if (dialog == nullptr) {
        return;
    }
    if (scene != nullptr) {
        scene->NotifyChanged();
    }
    if (shared) {
        dialog->UpdateSourceGraphs(0);
    }
    if (source) {
        InvalidateViewsShowing(*dialog, *source);
    }
}

HRESULT CVideoItem::ChangeSource(const WCHAR* text, SourceKind kind) {
    if (text == nullptr || !source) {
        return E_FAIL;
    }
    const CString newText(text);
    if (source->item == newText && source->type == kind) {
        return S_OK;
    }
    const bool oldShared = !GetItemSourceKind(source->type, source->item).IsEmpty();
    const bool newShared = !GetItemSourceKind(kind, newText).IsEmpty();
    CHaldorDlg* const dialog = GetOwner();

    if (newShared && dialog != nullptr) {
        if (CVideoSource* inUse = FindSourceInUse(*dialog, newText, kind)) {
            const ComPtr<CVideoSource> shared(inUse);
            SetSource(inUse);
            if (active != 0) {
                Activate(false);
            }
            FollowSourceChange(true);
            return S_OK;
        }
    }

    if (oldShared || newShared || source->items.size() > 1) {
        ComPtr<CVideoSource> created;
        const HRESULT hr = CreateVideoSource(created);
        if (FAILED(hr)) {
            return hr;
        }
        created->Assign(*source);
        CoCreateGuid(&created->srcid);
        created->item = newText;
        created->type = kind;
        created->owner = source->owner;
        FollowGroupKind(*created);
        SetSource(created.Get());
    } else {
        source->item = newText;
        source->type = kind;
        FollowGroupKind(*source);
        source->Unload();
    }
    if ((oldShared || newShared) && dialog != nullptr) {
        dialog->UpdateSourceGraphs(0);
    }
    source->LastPosition = 0;
    SetSourceProperty(*source, u"refresh", u"", kSourceFollowUpLevel);
    if (dialog != nullptr) {
        InvalidateViewsShowing(*dialog, *source);
    }
    return S_OK;
}
