// Scene events to pages and automation clients, and the scene-reference items that follow every
// change of the scene list: a reference by number names whatever scene stands at that position.
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/presentation.h"
#include "scenes/video_dlg.h"
#include "sources/video_source.h"

namespace {

const WCHAR* RefType(const SceneRef& ref) {
    if (ref.number >= 0) {
        return u"user";
    }
    return ref.number == SceneRef::kNone ? u"none" : u"internal";
}

CString GuidText(REFGUID id) {
    WCHAR text[GUID_STRING_BUFFER];
    return StringFromGUID2(id, text, GUID_STRING_BUFFER) == GUID_STRING_BUFFER ? CString(text)
                                                                               : CString();
}

// Raises `name` with the argument text `makeArguments` gives. The queue escapes the texts for
// the page's single-quoted script call, so ids that pages chose are safe here.
template <class MakeArguments>
HRESULT RaiseSceneEvent(CHaldorDlg* owner, const WCHAR* name, MakeArguments makeArguments) {
    try {
        const CString arguments = makeArguments();
        return owner != nullptr ? owner->m_appEventQueue.PostAppOnEvent(name, u"event", arguments)
                                : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Scenes noted while walking the scene-reference items, each once, in the order noted.
class NotedScenes {
public:
    void Note(CVideoPlaceConfig* scene) {
        if (scene != nullptr && m_seen.insert(scene).second) {
            m_scenes.emplace_back(scene);
        }
    }
    const std::vector<ComPtr<CVideoPlaceConfig>>& Scenes() const { return m_scenes; }

private:
    std::set<const CVideoPlaceConfig*> m_seen;
    std::vector<ComPtr<CVideoPlaceConfig>> m_scenes;
};

struct ReferenceItem {
    ComPtr<CVideoItem> item;
    ComPtr<CVideoSource> source;
    bool running;
};

// Every item of every scene whose source is a scene reference, in walking order. Taken before
// anything reloads, so that what a reload does to the scenes cannot disturb the walk.
std::vector<ReferenceItem> CollectReferenceItems(const CVideoPlacementXML& presentation) {
    std::vector<ReferenceItem> found;
    presentation.ForEachScene([&found](const CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            CVideoSource* source = item->source.Get();
            if (source != nullptr && source->type == SOURCE_KIND_SCENE_REFERENCE) {
                found.push_back(
                    ReferenceItem{item, ComPtr<CVideoSource>(source),
                                  source->shownUsers > 0 || source->heldHiddenUsers > 0});
            }
        }
    });
    return found;
}

// Gives the source `title` as its name; true when that changed it.
bool Retitle(CVideoSource& source, const CString& title) {
    if (source.name == title) {
        return false;
    }
    source.name = title;
    return true;
}

// Each active view that shows one of the scenes rebuilds its sources list; then, when there
// was any scene, the views' scene numbers are checked against the list.
void RefreshViewsOf(CHaldorDlg* owner, const NotedScenes& scenes) {
    if (owner == nullptr || scenes.Scenes().empty()) {
        return;
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : scenes.Scenes()) {
        for (const std::unique_ptr<CHaldorView>& view : owner->m_views) {
            if (view->m_active != 0 && view->ShownScene() == scene.Get() && view->m_videoDlg) {
                view->m_videoDlg->RefreshSourceList();
            }
        }
    }
    owner->ClampViewSceneIndices();
}

}  // namespace

void CVideoPlacementXML::ResolveSceneReferenceItems() {
    NotedScenes changed;
    NotedScenes listsToRefresh;
    CString title;
    for (const ReferenceItem& reference : CollectReferenceItems(*this)) {
        CVideoSource& source = *reference.source;
        const ComPtr<CVideoPlaceConfig> target = GetReferencedScene(source.item.GetString());
        if (reference.running) {
            if (target.Get() != source.sceneUse.Get()) {
                source.Reload();
                changed.Note(reference.item->scene);
                listsToRefresh.Note(reference.item->scene);
            }
            continue;
        }
        FormatSceneTitle(title, target.Get());
        if (Retitle(source, title)) {
            listsToRefresh.Note(reference.item->scene);
        }
    }
    for (const ComPtr<CVideoPlaceConfig>& scene : changed.Scenes()) {
        scene->NotifyChanged();
    }
    RefreshViewsOf(owner, listsToRefresh);
}

HRESULT CVideoPlacementXML::UpdateSceneReferences() {
    ResolveSceneReferenceItems();
    return S_OK;
}

HRESULT CVideoPlacementXML::FireSceneAddOrDelete(const SceneRef& ref, CVideoPlaceConfig* scene,
                                                 bool add) {
    if (add) {
        ResolveSceneReferenceItems();
    }
    if (scene == nullptr) {
        return E_FAIL;
    }
    return RaiseSceneEvent(owner, add ? u"OnSceneAdd" : u"OnSceneDelete", [&] {
        CString arguments;
        arguments.Format(u"type:%s&sceneid:%s&scene:%s", RefType(ref),
                         GuidText(scene->id).GetString(), FormatSceneRefText(ref).GetString());
        return arguments;
    });
}

HRESULT CVideoPlacementXML::FireSceneIdChange(const SceneRef& ref, REFGUID oldId, REFGUID newId) {
    ResolveSceneReferenceItems();
    ComPtr<CVideoPlaceConfig> scene;
    if (SUCCEEDED(GetScene(scene, ref)) && scene) {
        UpdateSceneRenderObjects(scene.Get());
    }
    return RaiseSceneEvent(owner, u"OnSceneIdChange", [&] {
        CString arguments;
        arguments.Format(u"type:%s&sceneid_old:%s&sceneid_new:%s&scene:%s", RefType(ref),
                         GuidText(oldId).GetString(), GuidText(newId).GetString(),
                         FormatSceneRefText(ref).GetString());
        return arguments;
    });
}

HRESULT CVideoPlacementXML::NotifySceneReplaced(const SceneRef& ref, CVideoPlaceConfig* oldScene,
                                                CVideoPlaceConfig* newScene) {
    if (oldScene != nullptr && newScene != nullptr) {
        return FireSceneIdChange(ref, oldScene->id, newScene->id);
    }
    ResolveSceneReferenceItems();
    ComPtr<CVideoPlaceConfig> scene;
    if (SUCCEEDED(GetScene(scene, ref)) && scene) {
        UpdateSceneRenderObjects(scene.Get());
    }
    return E_FAIL;
}

HRESULT CVideoPlacementXML::RenameScene(const SceneRef& ref, CVideoPlaceConfig* scene) {
    CString title;
    FormatSceneTitle(title, scene);
    NotedScenes retitled;
    for (const ReferenceItem& reference : CollectReferenceItems(*this)) {
        CVideoSource& source = *reference.source;
        // An idle reference is matched by what its text names, whatever the scene limit; a
        // running one by the scene it shows.
        ComPtr<CVideoPlaceConfig> named;
        if (reference.running) {
            named = source.sceneUse.Get();
        } else if (FAILED(GetSceneByRef(named, source.item.GetString()))) {
            named.Reset();
        }
        if (scene != nullptr && named.Get() == scene && Retitle(source, title)) {
            retitled.Note(reference.item->scene);
        }
    }
    RefreshViewsOf(owner, retitled);
    return RaiseSceneEvent(owner, u"OnSceneNameChange", [&] {
        CString arguments;
        arguments.Format(u"type:%s&scene:%s", RefType(ref), FormatSceneRefText(ref).GetString());
        return arguments;
    });
}

HRESULT CVideoPlacementXML::NotifySceneOrderChange() {
    ResolveSceneReferenceItems();
    return RaiseSceneEvent(owner, u"OnSceneOrderChange", [] { return CString(); });
}
