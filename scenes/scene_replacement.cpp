#include "scenes/scene_replacement.h"

#include <iterator>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/main_dialog.h"
#include "common/xml/serialize_node.h"
#include "dialogs/props_dlg.h"
#include "items/item_creation.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/kernel/critical_section.h"
#include "records/object_id.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

namespace scene_replacement {

using SourceIndex = std::unordered_map<GUID, ComPtr<CVideoSource>>;

// Every source in use by id, over the listed, internal and nested scenes in that order; of two
// items with the same source id the later one's source is kept.
SourceIndex IndexSourcesInUse(const CVideoPlacementXML& presentation) {
    SourceIndex index;
    presentation.ForEachScene([&index](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item->source) {
                index[item->source->srcid] = item->source;
            }
        }
    });
    return index;
}

// The sources the new items show, each once, in the order of their first item; items that
// name the same source id as an earlier item show that item's source from now on.
std::vector<ComPtr<CVideoSource>> MergeNewSources(CVideoPlaceConfig& scene) {
    std::unordered_map<GUID, CVideoSource*> first;
    std::vector<ComPtr<CVideoSource>> sources;
    for (const ComPtr<CVideoItem>& item : scene.items) {
        if (!item->source) {
            continue;
        }
        const auto [found, added] = first.try_emplace(item->source->srcid, item->source.Get());
        if (added) {
            sources.push_back(item->source);
        } else if (found->second != item->source.Get()) {
            item->SetSource(found->second);
        }
    }
    return sources;
}

bool SameDescription(const CVideoSource& a, const CVideoSource& b) {
    return a.type == b.type && a.item.CompareNoCase(b.item.GetString()) == 0;
}

// Sources in use of one kind by description, lower-cased, for matching devices: the last one
// indexed for a description wins.
using DeviceIndex = std::unordered_map<CString, CVideoSource*>;

CString DeviceKey(const CVideoSource& source) {
    CString key;
    key.Format(u"%d|%s", source.type, source.item.GetString());
    return key.MakeLower();
}

bool IsDevice(const CVideoSource& source) {
    return !ClassifyDeviceSource(source).IsEmpty();
}

bool HasUsers(const CVideoSource& source) {
    return source.shownUsers > 0 || source.heldHiddenUsers > 0;
}

// Enters a source into the index, and into the device index when it is a device.
void IndexSource(SourceIndex& index, DeviceIndex& devices, const ComPtr<CVideoSource>& source) {
    index[source->srcid] = source;
    if (IsDevice(*source)) {
        devices[DeviceKey(*source)] = source.Get();
    }
}

// Each new source: a device takes the id of the device source in use with its kind and
// description; a source whose id names a source in use hands its settings to that one, and its
// items show it, unless the two are not the same device; the others enter the index. Sources in
// use that must build again for their new settings are added to `refresh`.
void AdoptSourcesInUse(CVideoPlaceConfig& scene, SourceIndex& index,
                       std::vector<ComPtr<CVideoSource>>& refresh) {
    DeviceIndex devices;
    for (const auto& [id, source] : index) {
        if (IsDevice(*source)) {
            devices[DeviceKey(*source)] = source.Get();
        }
    }
    const std::vector<ComPtr<CVideoSource>> sources = MergeNewSources(scene);
    // Each new source's items, in list order, found in one walk: a source handed over moves its
    // items to the source in use, which is never a new source still to come.
    std::unordered_map<const CVideoSource*, std::vector<CVideoItem*>> itemsOf;
    for (const ComPtr<CVideoItem>& item : scene.items) {
        if (item->source) {
            itemsOf[item->source.Get()].push_back(item.Get());
        }
    }
    for (const ComPtr<CVideoSource>& source : sources) {
        const bool isDevice = IsDevice(*source);
        if (isDevice) {
            if (const auto device = devices.find(DeviceKey(*source)); device != devices.end()) {
                source->srcid = device->second->srcid;
            }
        }
        const auto existing = index.find(source->srcid);
        if (existing == index.end()) {
            IndexSource(index, devices, source);
            continue;
        }
        const ComPtr<CVideoSource> inUse = existing->second;
        if (inUse.Get() == source.Get()) {
            continue;
        }
        if (isDevice != IsDevice(*inUse) || (isDevice && !SameDescription(*source, *inUse))) {
            UuidCreate(&source->srcid);
            IndexSource(index, devices, source);
            continue;
        }
        const bool differs = source->DiffersFrom(*inUse);
        inUse->Assign(*source);
        if (HasUsers(*inUse) && differs) {
            refresh.push_back(inUse);
        }
        for (CVideoItem* item : itemsOf[source.Get()]) {
            item->SetSource(inUse.Get());
        }
    }
}

// A new item that does not run takes the place of the first running item of the old scene
// that shows its source: the running item comes into the scene with the new placement, the new
// item goes to the old scene.
void KeepRunningItems(CVideoPlaceConfig& scene, CVideoPlaceConfig& old) {
    // The running items of the old scene by source, in list order; each moves once.
    std::unordered_map<const CVideoSource*, std::vector<ComPtr<CVideoItem>*>> running;
    for (ComPtr<CVideoItem>& slot : old.items) {
        if (slot->active != 0 && slot->source) {
            running[slot->source.Get()].push_back(&slot);
        }
    }
    std::unordered_map<const CVideoSource*, std::size_t> moved;
    for (ComPtr<CVideoItem>& item : scene.items) {
        if (item->active != 0 || !item->source) {
            continue;
        }
        const auto found = running.find(item->source.Get());
        std::size_t& next = moved[item->source.Get()];
        if (found == running.end() || next == found->second.size()) {
            continue;
        }
        ComPtr<CVideoItem>& runningSlot = *found->second[next++];
        std::swap(item, runningSlot);
        item->scene = &scene;
        runningSlot->scene = &old;
        SwapItemPlaces(*item, *runningSlot);
    }
}

void SetSceneOfViewsShowing(CHaldorDlg& dialog, CVideoPlaceConfig& old, CVideoPlaceConfig& scene) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view->m_active != 0 && view->m_videoDlg &&
            view->m_videoDlg->m_shownScene.Get() == &old) {
            view->m_videoDlg->SetScene(&scene);
        }
    }
}

// The views that show `scene`, with the id of each one's highlighted item (null: none).
struct ShowingView {
    CHaldorView* view;
    GUID highlighted;
    bool hadHighlight;
};

std::vector<ShowingView> ViewsShowing(CHaldorDlg& dialog, const CVideoPlaceConfig& scene) {
    std::vector<ShowingView> views;
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view->m_videoDlg && view->m_videoDlg->m_shownScene.Get() == &scene) {
            const ComPtr<CVideoItem>& highlighted = view->m_videoDlg->m_highlightedItem;
            views.push_back({view.get(), highlighted ? highlighted->id : GUID_NULL,
                             static_cast<bool>(highlighted)});
        }
    }
    return views;
}

// Steps that need the document: the items are replaced. E_OUTOFMEMORY when the temporary scene
// cannot be made.
HRESULT ReplaceItems(CHaldorDlg& dialog, const SceneRef& ref, CVideoPlaceConfig& scene,
                     CXMLSerializeNode& placement) {
    const std::vector<ShowingView> showing = ViewsShowing(dialog, scene);
    for (const ShowingView& shown : showing) {
        shown.view->m_videoDlg->DeselectItem(nullptr);
    }
    SourceIndex index = IndexSourcesInUse(dialog.presentation);

    ComPtr<CVideoPlaceConfig> old;
    if (const HRESULT hr = dialog.presentation.CreateScene(old); FAILED(hr)) {
        return hr;
    }
    old->id = scene.id;
    std::vector<ComPtr<CVideoSource>> refresh;
    {
        // The render thread walks the items of shown scenes, so the list never shows it half
        // replaced: the old items move out, the new ones are read in, sources are adopted and
        // running items kept, all under its lock.
        CAutoLock lock(&dialog.m_renderLock);
        old->items.splice(old->items.end(), scene.items);
        for (const ComPtr<CVideoItem>& item : old->items) {
            item->scene = old.Get();
        }
        scene.ExchangeXml(placement);
        AdoptSourcesInUse(scene, index, refresh);
        KeepRunningItems(scene, *old);
        SetSceneOfViewsShowing(dialog, *old, scene);
        scene.NotifyChanged();
    }
    // Announcing a new id reloads the scene-reference sources that name the scene: never under
    // the render lock, which source work takes after the sources lock.
    if (old->id != scene.id) {
        dialog.presentation.NotifySceneReplaced(ref, old.Get(), &scene);
    }
    for (const ComPtr<CVideoSource>& source : refresh) {
        SetSourceProperty(*source, u"refresh", u"", kSourceFollowUpLevel);
    }
    for (const ShowingView& shown : showing) {
        if (!shown.hadHighlight) {
            continue;
        }
        ComPtr<CVideoItem> item;
        if (SUCCEEDED(scene.FindItemByGuid(item, shown.highlighted, false)) && item) {
            shown.view->m_videoDlg->SetHighlightedItem(item.Get());
        }
    }
    ClearSceneItems(old.Get());
    return S_OK;
}

}  // namespace scene_replacement

HRESULT ReplaceSceneConfiguration(CHaldorDlg& dialog, const SceneRef& ref,
                                  const CString& placementXml, INT sceneChange) {
    dialog.SaveAllViewSourceStates();
    ComPtr<CVideoPlaceConfig> scene;
    if (const HRESULT hr = dialog.presentation.GetScene(scene, ref, true); FAILED(hr)) {
        return hr;
    }
    if (!scene) {
        return E_INVALIDARG;
    }
    try {
        // Read into the presentation's kept document: a large scene's text is read at every
        // change a page makes, into the memory of the last one.
        LentTextDocument kept(dialog.presentation.textMemory);
        CXMLSerializeNode root(true, 0);
        root.document = kept.Document();
        const bool loaded = root.LoadDocument(placementXml, false);
        kept.Document() = root.document;
        if (loaded) {
            CXMLSerializeNode placement = root.GetChild(u"placement", NODE_ELEMENT, false);
            if (placement.node) {
                if (const HRESULT hr =
                        scene_replacement::ReplaceItems(dialog, ref, *scene, placement);
                    FAILED(hr)) {
                    return hr;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    dialog.presentation.RenameScene(ref, scene.Get());
    dialog.RefreshAllPropsPanels();
    dialog.UpdateSourceGraphs(0);
    dialog.RefreshSceneActivation(scene.Get());
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        if (view->m_videoDlg && view->m_videoDlg->m_shownScene.Get() == scene.Get()) {
            dialog.LoadSceneInView(static_cast<UINT>(view->m_number), sceneChange == 1 ? 1 : 0,
                                   nullptr, 0);
        }
    }
    dialog.SerializeSceneConfig();
    dialog.SaveSettings();
    return S_OK;
}

namespace scene_replacement {

// The item keeps its id unless `seen` holds it already; then it takes a new one. Its id is
// added to `seen` either way.
HRESULT RenewIfSeen(CVideoItem& item, std::unordered_set<GUID>& seen) {
    if (seen.contains(item.id)) {
        if (const HRESULT hr = CoCreateGuid(&item.id); FAILED(hr)) {
            return hr;
        }
    }
    seen.insert(item.id);
    return S_OK;
}

}  // namespace scene_replacement

HRESULT RenewDuplicateItemIds(CVideoPlacementXML& presentation) {
    std::unordered_set<GUID> seen;
    HRESULT result = S_OK;
    presentation.ForEachScene([&](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (SUCCEEDED(result)) {
                result = scene_replacement::RenewIfSeen(*item, seen);
            }
        }
    });
    return result;
}

HRESULT RenewCollidingItemIds(CVideoPlacementXML& presentation, CVideoPlaceConfig& scene) {
    // The scenes this walk covers: the scene and the nested scenes of its groups.
    std::unordered_set<const CVideoPlaceConfig*> walked{&scene};
    for (const ComPtr<CVideoItem>& item : scene.items) {
        if (item->source && item->source->type == SOURCE_KIND_GROUP && item->source->nestedScene) {
            walked.insert(item->source->nestedScene.Get());
        }
    }
    // Every other scene's ids, groups or not: a scene holding a group must not keep an id that
    // another scene's item has.
    std::unordered_set<GUID> seen;
    presentation.ForEachScene([&](CVideoPlaceConfig* other) {
        if (walked.contains(other)) {
            return;
        }
        for (const ComPtr<CVideoItem>& item : other->items) {
            seen.insert(item->id);
        }
    });
    std::unordered_set<const CVideoPlaceConfig*> nestedWalked;
    for (const ComPtr<CVideoItem>& item : scene.items) {
        if (const HRESULT hr = scene_replacement::RenewIfSeen(*item, seen); FAILED(hr)) {
            return hr;
        }
        CVideoSource* source = item->source.Get();
        if (source == nullptr || source->type != SOURCE_KIND_GROUP || !source->nestedScene ||
            !nestedWalked.insert(source->nestedScene.Get()).second) {
            continue;
        }
        for (const ComPtr<CVideoItem>& inner : source->nestedScene->items) {
            if (const HRESULT hr = scene_replacement::RenewIfSeen(*inner, seen); FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}
