// The scene's item list: taking items out, keeping a given list in a given order, lookups, unique
// names and the bounds of what the items cover.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_escape.h"
#include "common/util/text_helpers.h"
#include "common/util/text_split.h"
#include "items/item_creation.h"
#include "items/item_event_notice.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/scene_config.h"
#include "scenes/scene_views.h"
#include "scenes/video_dlg.h"

namespace {

// Items that leave their scene belong to the presentation's default scene from then on.
void BindToDefaultScene(CVideoItem& item, CHaldorDlg* owner) {
    item.SetSceneConfig(owner != nullptr ? owner->presentation.defaultScene.Get() : nullptr);
}

CString BracedGuid(REFGUID guid) {
    CString text;
    GuidToString(text, guid);
    return text;
}

}  // namespace

HRESULT CVideoPlaceConfig::DetachItem(CVideoItem* item) {
    if (item == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoItem> held(item);  // the list may hold the last reference
    const ComPtr<CVideoSource> source = item->source;
    const bool wasSeen = item->IsInCurrentScene() && item->GetVisible() != 0;
    if (wasSeen && source) {
        source->SavePlayback();
    }
    {
        CAutoLock lock(GetRenderLock());
        items.remove_if([item](const ComPtr<CVideoItem>& listed) { return listed.Get() == item; });
    }
    BindToDefaultScene(*item, owner);
    // A playing file that is no longer seen stops with the scene it left.
    if (wasSeen && source && source->playable != 0 && source->syncGroup &&
        !source->IsVisibleInCurrentScene()) {
        source->syncGroup->PauseAll();
    }
    ForEachWindowShowing(owner, *this, [item](CVideoDlg& window) { window.DeselectItem(item); });
    item->ResetActivation();
    BindToDefaultScene(*item, owner);
    if (source) {
        source->ApplyVolume();
    }
    if (item->HasHandlers(u"")) {
        CString itemId;
        CString sceneId;
        EscapeScriptString(itemId, BracedGuid(item->id).GetString());
        EscapeScriptString(sceneId, BracedGuid(id).GetString());
        CString script;
        script.Format(u"OnEvent('itemremovedfromscene', '%s', '%s');", itemId.GetString(),
                      sceneId.GetString());
        item->RunScript(script, u"");
    }
    return S_OK;
}

HRESULT CVideoPlacementXML::RemoveItemFromAllScenes(CVideoItem* item) {
    if (item == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoItem> held(item);
    CVideoPlaceConfig* holder = nullptr;
    ForEachScene([&](CVideoPlaceConfig* scene) {
        if (holder == nullptr && scene == item->scene) {
            holder = scene;
        }
    });
    if (holder != nullptr) {
        SceneRemoveItem(holder, item);
    }
    item->ResetActivation();
    BindToDefaultScene(*item, owner);
    return S_OK;
}

HRESULT CVideoPlaceConfig::RetainItemsByIds(const WCHAR* list, INT* changed) {
    CAutoLock lock(GetRenderLock());
    if (changed != nullptr) {
        *changed = 0;
    }
    // The position of each GUID's last entry; every GUID entry takes a position.
    std::vector<CString> entries;
    SplitStringToVector(entries, list != nullptr ? list : u"", u',');
    std::unordered_map<GUID, INT> positions;
    INT position = 0;
    for (const CString& entry : entries) {
        GUID guid = GUID_NULL;
        if (SUCCEEDED(IIDFromString(entry.GetString(), &guid))) {
            positions[guid] = position++;
        }
    }

    for (const ComPtr<CVideoItem>& item :
         std::vector<ComPtr<CVideoItem>>(items.begin(), items.end())) {
        const auto kept = positions.find(item->id);
        if (kept != positions.end()) {
            item->zorder = kept->second;
            continue;
        }
        if (changed != nullptr) {
            *changed = 1;
        }
        if (owner != nullptr) {
            AnnounceItemRemoval(owner->m_appEventQueue, *item);
        }
        DetachItem(item.Get());
    }
    // std::list::sort is stable: items given the same position keep their order.
    items.sort([](const ComPtr<CVideoItem>& a, const ComPtr<CVideoItem>& b) {
        return a->zorder < b->zorder;
    });
    NotifyChanged();
    return S_OK;
}

void CVideoPlaceConfig::RenumberZOrder() {
    INT position = 0;
    for (const ComPtr<CVideoItem>& item : items) {
        item->zorder = position++;
    }
}

HRESULT CVideoPlaceConfig::FindItemByGuid(ComPtr<CVideoItem>& item, REFGUID guid,
                                          bool recurse) const {
    item.Reset();
    for (const ComPtr<CVideoItem>& candidate : items) {
        if (candidate->id == guid) {
            item = candidate;
            return S_OK;
        }
        const CVideoSource* source = candidate->source.Get();
        if (recurse && source != nullptr && source->type == SOURCE_KIND_GROUP &&
            source->nestedScene) {
            // One level down only: the nested scene's own groups are not searched.
            source->nestedScene->FindItemByGuid(item, guid, false);
            if (item) {
                return S_OK;
            }
        }
    }
    return S_OK;
}

HRESULT CVideoPlaceConfig::FindItemById(ComPtr<CVideoItem>& item, const WCHAR* text,
                                        bool recurse) const {
    item.Reset();
    GUID guid = GUID_NULL;
    if (FAILED(IIDFromString(text, &guid))) {
        return S_OK;
    }
    return FindItemByGuid(item, guid, recurse);
}

HRESULT CVideoPlaceConfig::MakeUniqueItemName(CString& name, const WCHAR* wanted) const {
    name.Empty();
    if (wanted == nullptr) {
        return S_OK;
    }
    // Every name in use, gathered once, so that each candidate costs one look-up.
    std::unordered_set<CString> taken;
    const auto collect = [&taken](const CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item->source) {
                taken.insert(item->source->name);
            }
        }
    };
    if (owner != nullptr) {
        owner->presentation.ForEachScene(collect);
    } else {
        collect(this);
    }
    name = wanted;
    for (int suffix = 1; taken.contains(name); ++suffix) {
        name.Format(u"%s (%d)", wanted, suffix);
    }
    return S_OK;
}

INT CVideoPlaceConfig::GetItemsBounds(RectF& bounds) const {
    bounds = RectF{0, 0, 1, 1};
    bool first = true;
    for (const ComPtr<CVideoItem>& item : items) {
        const RectF shown = item->MapRectThroughSceneSource(
            item->GetPosRect().Get(), item->GetRotateX(), item->GetRotateY(), item->GetRotateZ(),
            item->GetRotateCanvas());
        if (first) {
            bounds = shown;
            first = false;
            continue;
        }
        bounds.left = std::min(bounds.left, shown.left);
        bounds.top = std::min(bounds.top, shown.top);
        bounds.right = std::max(bounds.right, shown.right);
        bounds.bottom = std::max(bounds.bottom, shown.bottom);
    }
    return first ? 0 : 1;
}

HRESULT CVideoPlaceConfig::PasteFromClipboard(const WCHAR* reason, const GUID* itemId, INT link) {
    if (owner == nullptr || owner->m_itemClipboardFormat == 0) {
        return E_FAIL;
    }
    const CString text = owner->GetClipboardTextWithFallback();
    return CreateItemsFromConfig(this, text.GetString(), reason, itemId, link);
}

HRESULT CVideoPlaceConfig::RefreshSourcesForOutput() {
    CAutoLock lock(GetRenderLock());
    for (const ComPtr<CVideoItem>& item :
         std::vector<ComPtr<CVideoItem>>(items.begin(), items.end())) {
        if (item->source) {
            CVideoSource& source = *item->source;
            source.ApplyGameCaptureParams(1);
            if (source.type == SOURCE_KIND_SCENE_REFERENCE || source.type == SOURCE_KIND_GROUP) {
                source.Reload();
            }
        }
        item->UpdateRender();
    }
    return S_OK;
}
