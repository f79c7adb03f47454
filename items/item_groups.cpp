#include "items/item_groups.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/scene_config.h"
#include "scenes/scene_views.h"
#include "scenes/video_dlg.h"

namespace {

// What a list of item ids asks to group: the items, each once in list order, and the group
// item they join when they join one.
struct GroupingList {
    ComPtr<CVideoItem> target;
    std::vector<ComPtr<CVideoItem>> items;
};

// Every id must name an item of the scene (not searched in groups) that has a source. A group
// item may be named, once, only to join it (`addToExisting` 1), and joining needs one with a
// nested scene. E_INVALIDARG otherwise.
HRESULT ResolveGroupingList(const CVideoPlaceConfig& scene, const WCHAR* list, INT addToExisting,
                            GroupingList& resolved) {
    std::vector<CString> ids;
    SplitItemIdList(ids, list);
    const std::unordered_map<GUID, CVideoItem*> byId = scene.MapItemsById();
    std::unordered_set<const CVideoItem*> taken;
    for (const CString& id : ids) {
        GUID guid = GUID_NULL;
        const auto named =
            SUCCEEDED(IIDFromString(id.GetString(), &guid)) ? byId.find(guid) : byId.end();
        if (named == byId.end() || !named->second->source) {
            return E_INVALIDARG;
        }
        CVideoItem* const item = named->second;
        if (item->source->type == SOURCE_KIND_GROUP) {
            if (addToExisting == 0 || resolved.target) {
                return E_INVALIDARG;
            }
            resolved.target = item;
        } else if (taken.insert(item).second) {
            // An item named twice moves once.
            resolved.items.emplace_back(item);
        }
    }
    if (addToExisting != 0 && (!resolved.target || resolved.target->GetGroupScene() == nullptr)) {
        return E_INVALIDARG;
    }
    return S_OK;
}

void SortByZOrder(std::vector<ComPtr<CVideoItem>>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const ComPtr<CVideoItem>& a, const ComPtr<CVideoItem>& b) {
                         return a->zorder < b->zorder;
                     });
}

// A group item of `scene` for `items` (sorted by z-order), entering the list just above the
// highest of them unless the request's list position names the index it goes after.
HRESULT MakeGroupItem(CVideoPlaceConfig& scene, const ItemAddRequest& request,
                      const std::vector<ComPtr<CVideoItem>>& items, ComPtr<CVideoItem>& group) {
    INT after = request.listPosition;
    if (after < 0 && !items.empty()) {
        after = items.back()->zorder;
    }
    ItemAddRequest groupRequest = request;
    if (after >= 0) {
        groupRequest.listPosition = static_cast<INT>(scene.items.size()) - after - 1;
    }
    const HRESULT hr =
        CreateItemFromSpec(&scene, groupRequest, u"", u"Group", SOURCE_KIND_GROUP, &group);
    if (FAILED(hr)) {
        return hr;
    }
    // The group's box is where its items show; fitting it to a picture would move them.
    group->keep_ar = 0;
    return S_OK;
}

}  // namespace

HRESULT CanGroupItems(CVideoPlaceConfig* scene, const WCHAR* list, INT addToExisting) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    GroupingList resolved;
    const HRESULT hr = ResolveGroupingList(*scene, list, addToExisting, resolved);
    if (FAILED(hr)) {
        return hr;
    }
    return resolved.items.empty() ? E_INVALIDARG : S_OK;
}

HRESULT CanUngroupItems(CVideoPlaceConfig* scene, const WCHAR* list, INT all) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    ComPtr<CVideoItem> group;
    std::vector<ComPtr<CVideoItem>> members;
    return scene->ResolveGroupItemList(group, members, list, all);
}

HRESULT CreateGroupItem(CVideoPlaceConfig* scene, const ItemAddRequest& request, const WCHAR* list,
                        INT addToExisting, ComPtr<CVideoItem>* group) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    if (scene->placeholder) {
        return E_FAIL;
    }
    GroupingList resolved;
    HRESULT hr = ResolveGroupingList(*scene, list, addToExisting, resolved);
    if (FAILED(hr)) {
        return hr;
    }
    scene->RenumberZOrder();
    SortByZOrder(resolved.items);
    ComPtr<CVideoItem> target = resolved.target;
    if (!target) {
        hr = MakeGroupItem(*scene, request, resolved.items, target);
        if (FAILED(hr)) {
            return hr;
        }
        // The new group shifted the items above it; the moves compare positions with it.
        scene->RenumberZOrder();
    }
    if (resolved.items.empty()) {
        ForEachWindowShowing(scene->owner, *scene,
                             [](CVideoDlg& window) { window.RefreshSourceList(); });
    }
    // An item below the group enters the nested scene at the bottom and one above it on top:
    // those below go in from the highest down and those above from the lowest up, so the
    // items keep their stacking order. Which side each is on is settled first, since views
    // that show the scene renumber its items after every move.
    std::vector<CVideoItem*> below;
    std::vector<CVideoItem*> above;
    for (const ComPtr<CVideoItem>& item : resolved.items) {
        (item->zorder < target->zorder ? below : above).push_back(item.Get());
    }
    for (auto item = below.rbegin(); item != below.rend(); ++item) {
        scene->MoveItemIntoGroup(target.Get(), *item);
    }
    for (CVideoItem* item : above) {
        scene->MoveItemIntoGroup(target.Get(), item);
    }
    if (group != nullptr) {
        *group = std::move(target);
    }
    return S_OK;
}
