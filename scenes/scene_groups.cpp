// Groups seen from the scene that holds them: moving an item into a group's nested scene without
// changing its look, and reading the item lists that name a group and its members.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/util/text_split.h"
#include "items/item_geometry.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/scene_config.h"
#include "scenes/scene_views.h"
#include "scenes/video_dlg.h"

namespace {

bool Holds(const CVideoPlaceConfig& scene, const CVideoItem* item) {
    return std::any_of(scene.items.begin(), scene.items.end(),
                       [item](const ComPtr<CVideoItem>& listed) { return listed.Get() == item; });
}

// The GUID an id of a list stands for; an id that is not a GUID counts as the null GUID.
GUID ParseListedId(const CString& id) {
    GUID guid = GUID_NULL;
    if (FAILED(IIDFromString(id.GetString(), &guid))) {
        return GUID_NULL;
    }
    return guid;
}

// With `all`: S_LIST_COVERS_GROUP when the ids name every item of `nested` once each, E_INVALIDARG
// otherwise; the members are every item.
HRESULT MatchEveryMember(const CVideoPlaceConfig& nested, const std::vector<CString>& ids) {
    std::unordered_map<GUID, std::size_t> unused;
    for (const CString& id : ids) {
        ++unused[ParseListedId(id)];
    }
    for (const ComPtr<CVideoItem>& member : nested.items) {
        const auto named = unused.find(member->id);
        if (member->id == GUID_NULL || named == unused.end() || named->second == 0) {
            return E_INVALIDARG;
        }
        --named->second;
    }
    const bool leftOver = std::any_of(unused.begin(), unused.end(),
                                      [](const auto& entry) { return entry.second != 0; });
    return leftOver ? E_INVALIDARG : S_LIST_COVERS_GROUP;
}

}  // namespace

void SplitItemIdList(std::vector<CString>& ids, const WCHAR* list) {
    ids.clear();
    CString text(list != nullptr ? list : u"");
    text.Trim();
    if (!text.IsEmpty()) {
        SplitStringToVector(ids, text.GetString(), u',');
    }
}

std::unordered_map<GUID, CVideoItem*> CVideoPlaceConfig::MapItemsById(bool recurse) const {
    std::unordered_map<GUID, CVideoItem*> byId;
    for (const ComPtr<CVideoItem>& item : items) {
        byId.emplace(item->id, item.Get());
        const CVideoPlaceConfig* nested = recurse ? item->GetGroupScene() : nullptr;
        if (nested != nullptr) {
            for (const ComPtr<CVideoItem>& child : nested->items) {
                byId.emplace(child->id, child.Get());
            }
        }
    }
    return byId;
}

HRESULT CVideoPlaceConfig::MoveItemIntoGroup(CVideoItem* group, CVideoItem* item) {
    CAutoLock lock(GetRenderLock());
    if (group == nullptr || item == nullptr || group == item || !Holds(*this, group) ||
        !Holds(*this, item)) {
        return E_INVALIDARG;
    }
    CVideoPlaceConfig* const nested = group->GetGroupScene();
    if (nested == nullptr) {
        return E_INVALIDARG;
    }
    const ComPtr<CVideoItem> held(item);  // this scene's list may hold the last reference

    // The position becomes what is shown, since the picture is no longer fitted to it.
    if (item->active != 0) {
        item->SetEffectiveRect(item->targetContentRect);
    }
    item->keep_ar = 0;
    // The nested scene has presets of its own, which the item's preset ids do not name.
    item->FlattenPresets();

    RectF position = item->GetPosRect().Get();
    group->UpdateSceneSourceGeometry(position);
    item->GetPosRect() = position;
    INT& rotateCanvas = item->GetRotateCanvas();
    rotateCanvas = WrapDegrees(rotateCanvas - group->GetRotateCanvas());

    items.remove(held);
    if (group->zorder < item->zorder) {
        nested->items.push_back(held);
    } else {
        nested->items.push_front(held);
    }
    item->SetSceneConfig(nested);

    ForEachWindowShowing(owner, *this, [item](CVideoDlg& window) {
        window.DeselectItem(item);
        window.RefreshSourceList();
    });
    item->UpdateRender();
    nested->NotifyChanged();
    group->UpdateRender();
    NotifyChanged();
    return S_OK;
}

HRESULT CVideoPlaceConfig::ResolveGroupItemList(ComPtr<CVideoItem>& group,
                                                std::vector<ComPtr<CVideoItem>>& members,
                                                const WCHAR* list, INT all) const {
    group.Reset();
    members.clear();
    std::vector<CString> ids;
    SplitItemIdList(ids, list);
    const std::unordered_map<GUID, CVideoItem*> byId = MapItemsById();
    CVideoItem* found = nullptr;
    for (auto id = ids.begin(); id != ids.end(); ++id) {
        GUID guid = GUID_NULL;
        if (FAILED(IIDFromString(id->GetString(), &guid))) {
            continue;
        }
        const auto named = byId.find(guid);
        if (named == byId.end()) {
            continue;
        }
        if (!named->second->source) {
            return E_INVALIDARG;
        }
        if (named->second->source->type == SOURCE_KIND_GROUP) {
            found = named->second;
            ids.erase(id);
            break;
        }
    }
    const CVideoPlaceConfig* nested = found != nullptr ? found->GetGroupScene() : nullptr;
    if (nested == nullptr) {
        return E_INVALIDARG;
    }

    HRESULT result = S_OK;
    std::vector<ComPtr<CVideoItem>> collected;
    if (all != 0) {
        collected.assign(nested->items.begin(), nested->items.end());
        if (!ids.empty()) {
            result = MatchEveryMember(*nested, ids);
        }
    } else if (ids.empty()) {
        result = S_FALSE;
    } else {
        const std::unordered_map<GUID, CVideoItem*> membersById = nested->MapItemsById();
        std::unordered_set<GUID> taken;
        for (const CString& id : ids) {
            GUID guid = GUID_NULL;
            const auto member = SUCCEEDED(IIDFromString(id.GetString(), &guid))
                                    ? membersById.find(guid)
                                    : membersById.end();
            if (member == membersById.end()) {
                return E_INVALIDARG;
            }
            if (taken.insert(guid).second) {
                collected.emplace_back(member->second);
            }
        }
        result = collected.size() == nested->items.size() ? S_LIST_COVERS_GROUP : S_OK;
    }
    if (FAILED(result)) {
        return result;
    }
    group = found;
    members = std::move(collected);
    return result;
}

HRESULT CVideoPlaceConfig::MoveItemOutOfGroup(CVideoItem* group, CVideoItem* item) {
    CAutoLock lock(GetRenderLock());
    if (group == nullptr || item == nullptr || !Holds(*this, group)) {
        return E_INVALIDARG;
    }
    CVideoPlaceConfig* const nested = group->GetGroupScene();
    if (nested == nullptr || !Holds(*nested, item)) {
        return E_INVALIDARG;
    }
    const ComPtr<CVideoItem> held(item);  // the nested scene's list may hold the last reference

    if (item->active != 0) {
        item->SetEffectiveRect(item->targetContentRect);
    }
    item->keep_ar = 0;
    RectF position = item->GetPosRect().Get();
    group->GetSceneSourceBounds(position);
    item->GetPosRect() = position;
    INT& rotateCanvas = item->GetRotateCanvas();
    rotateCanvas = WrapDegrees(rotateCanvas + group->GetRotateCanvas());

    nested->items.remove(held);
    const auto groupPlace =
        std::find_if(items.begin(), items.end(),
                     [group](const ComPtr<CVideoItem>& listed) { return listed.Get() == group; });
    items.insert(groupPlace, held);
    item->SetSceneConfig(this);

    ForEachWindowShowing(owner, *this, [](CVideoDlg& window) { window.RefreshSourceList(); });
    item->UpdateRender();
    nested->NotifyChanged();
    group->UpdateRender();
    NotifyChanged();
    return S_OK;
}

HRESULT CVideoPlaceConfig::RemoveItemsFromGroup(const WCHAR* list, INT all,
                                                ComPtr<CVideoItem>& group) {
    std::vector<ComPtr<CVideoItem>> members;
    const HRESULT resolved = ResolveGroupItemList(group, members, list, all);
    if (FAILED(resolved) || resolved == S_FALSE) {
        return resolved;
    }
    RenumberZOrder();
    group->GetGroupScene()->RenumberZOrder();
    // Lowest first: each lands just below the group, above the one moved before it.
    std::stable_sort(members.begin(), members.end(),
                     [](const ComPtr<CVideoItem>& a, const ComPtr<CVideoItem>& b) {
                         return a->zorder < b->zorder;
                     });
    if (members.empty()) {
        ForEachWindowShowing(owner, *this, [](CVideoDlg& window) { window.RefreshSourceList(); });
    }
    for (const ComPtr<CVideoItem>& member : members) {
        MoveItemOutOfGroup(group.Get(), member.Get());
    }
    return resolved;
}

HRESULT CVideoPlaceConfig::FindGroupOf(ComPtr<CVideoItem>& group, const WCHAR* list) const {
    group.Reset();
    std::vector<CString> ids;
    SplitItemIdList(ids, list);
    if (ids.empty()) {
        return E_INVALIDARG;
    }
    for (const ComPtr<CVideoItem>& candidate : items) {
        const CVideoPlaceConfig* nested = candidate->GetGroupScene();
        if (nested == nullptr) {
            continue;
        }
        const std::unordered_map<GUID, CVideoItem*> members = nested->MapItemsById();
        const bool holdsAll = std::all_of(ids.begin(), ids.end(), [&members](const CString& id) {
            GUID guid = GUID_NULL;
            return SUCCEEDED(IIDFromString(id.GetString(), &guid)) && members.contains(guid);
        });
        if (holdsAll) {
            group = candidate;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}
