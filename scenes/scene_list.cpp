// The presentation's scene list: scenes made on demand, the list's growth and its bound, the
// storage cells of scenes, item look-ups across scenes, and the cached presentation text.
#include <algorithm>
#include <climits>
#include <list>
#include <map>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/presentation.h"
#include "scenes/presentation_file.h"

// The scenes' items hold sources that look scenes up in this presentation while they unload (a
// scene reference refreshes its title), so every collection is emptied before its scenes are
// released: such a look-up finds no scene instead of a container half destroyed.
CVideoPlacementXML::~CVideoPlacementXML() {
    std::list<ComPtr<CVideoPlaceConfig>> listed;
    listed.swap(placements);
    std::map<CString, ComPtr<CVideoPlaceConfig>> internal;
    internal.swap(internalScenes);
    std::vector<ComPtr<CVideoPlaceConfig>> nested;
    nested.swap(nestedScenes);
    ComPtr<CVideoPlaceConfig> placeholder;
    placeholder.Swap(defaultScene);
}

HRESULT CVideoPlacementXML::CreateScene(ComPtr<CVideoPlaceConfig>& scene) {
    const HRESULT hr = CreateVideoPlaceConfig(scene);
    if (SUCCEEDED(hr)) {
        scene->SetOwnerDialog(owner);
    }
    return hr;
}

HRESULT CVideoPlacementXML::EnsureSceneCount(INT count) {
    if (count <= 0 || static_cast<std::size_t>(count) <= placements.size()) {
        return S_OK;
    }
    if (count > kMaxCreatedSceneCount) {
        return E_INVALIDARG;
    }
    while (placements.size() < static_cast<std::size_t>(count)) {
        ComPtr<CVideoPlaceConfig> scene;
        const HRESULT hr = CreateScene(scene);
        if (FAILED(hr)) {
            return hr;
        }
        const INT position = static_cast<INT>(placements.size());
        scene->name.Format(u"Scene %d", position + 1);
        placements.push_back(scene);
        FireSceneAddOrDelete(SceneRef(position), scene.Get(), true);
    }
    return S_OK;
}

HRESULT CVideoPlacementXML::GetScene(ComPtr<CVideoPlaceConfig>& scene, const SceneRef& ref,
                                     bool create) {
    if (!create) {
        return GetScene(scene, ref);
    }
    scene.Reset();
    if (ref.number >= 0) {
        // INT_MAX cannot be made one more; it is beyond the bound all the same.
        const HRESULT hr = EnsureSceneCount(ref.number < INT_MAX ? ref.number + 1 : INT_MAX);
        return FAILED(hr) ? hr : GetScene(scene, ref);
    }
    if (ref.number < SceneRef::kNone && SUCCEEDED(GetScene(scene, ref))) {
        return S_OK;
    }
    ComPtr<CVideoPlaceConfig> made;
    const HRESULT hr = CreateScene(made);
    if (FAILED(hr)) {
        return hr;
    }
    if (ref.number < SceneRef::kNone) {
        internalScenes.emplace(ref.id, made);
    }
    FireSceneAddOrDelete(ref, made.Get(), true);
    scene = made;
    return S_OK;
}

HRESULT CVideoPlacementXML::GetSceneByRef(ComPtr<CVideoPlaceConfig>& scene, const WCHAR* text,
                                          bool create) {
    scene.Reset();
    SceneRef ref;
    const HRESULT hr = ParseSceneRef(ref, text);
    return FAILED(hr) ? hr : GetScene(scene, ref, create);
}

HRESULT CVideoPlacementXML::GetSceneSlot(ComPtr<CVideoPlaceConfig>** slot, const SceneRef& ref) {
    if (slot == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CVideoPlaceConfig>* found = nullptr;
    const HRESULT hr = FindSceneSlot(ref, found);
    // The cell is one of this presentation's own, which the caller may change.
    *slot = const_cast<ComPtr<CVideoPlaceConfig>*>(found);
    return hr;
}

HRESULT CVideoPlacementXML::FindItemByGuid(ComPtr<CVideoItem>& item, REFGUID guid,
                                           bool includeNested) const {
    item.Reset();
    // Only the scene's own items: an item inside a group is found through its nested scene.
    const auto holds = [&item, &guid](const ComPtr<CVideoPlaceConfig>& scene) {
        const auto found = std::find_if(
            scene->items.begin(), scene->items.end(),
            [&guid](const ComPtr<CVideoItem>& candidate) { return candidate->id == guid; });
        if (found == scene->items.end()) {
            return false;
        }
        item = *found;
        return true;
    };
    for (const ComPtr<CVideoPlaceConfig>& scene : placements) {
        if (holds(scene)) {
            return S_OK;
        }
    }
    for (const auto& [id, scene] : internalScenes) {
        if (holds(scene)) {
            return S_OK;
        }
    }
    if (includeNested) {
        for (const ComPtr<CVideoPlaceConfig>& scene : nestedScenes) {
            if (holds(scene)) {
                return S_OK;
            }
        }
    }
    return S_OK;
}

HRESULT CVideoPlacementXML::FindItemById(ComPtr<CVideoItem>& item, const WCHAR* text,
                                         bool includeNested) const {
    GUID guid;
    if (text == nullptr || FAILED(IIDFromString(text, &guid))) {
        item.Reset();
        return S_OK;
    }
    return FindItemByGuid(item, guid, includeNested);
}

HRESULT CVideoPlacementXML::InitialiseSceneList() {
    placements.clear();
    internalScenes.clear();
    HRESULT hr = EnsureSceneCount(1);
    if (SUCCEEDED(hr)) {
        hr = CreateScene(defaultScene);
    }
    if (SUCCEEDED(hr)) {
        defaultScene->placeholder = true;
    }
    return hr;
}

HRESULT CHaldorDlg::SerializeSceneConfig() {
    if (!m_views.empty()) {
        presentation.cur = m_views[0]->m_currentSceneRef.number;
    }
    m_cachedPresentationPending = false;
    return WritePresentationText(presentation, m_settings.m_cachedPresentation);
}

void CHaldorDlg::WritePendingCachedPresentation() {
    if (m_cachedPresentationPending) {
        SerializeSceneConfig();
    }
}

HRESULT CHaldorDlg::UpdateSceneConfig() {
    if (m_initialised == 0) {
        return 1;
    }
    SaveAllViewSourceStates();
    SerializeSceneConfig();
    SaveSettings();
    return S_OK;
}
