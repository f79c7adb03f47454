// Scene references of the presentation: reading their text and finding the scene they name.
#include "scenes/presentation.h"

#include <algorithm>
#include <iterator>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/text/number_parse.h"
#include "sources/video_source.h"

namespace {

// Whether the text starts with a decimal number after white space and one sign, the way a "%d"
// scan finds one; ParseLong reads it but answers 0 also when there is none.
bool StartsWithDecimal(const WCHAR* text) {
    while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) {
        ++text;
    }
    if (*text == u'+' || *text == u'-') {
        ++text;
    }
    return *text >= u'0' && *text <= u'9';
}

void SetRef(SceneRef& ref, INT number, const CString& id) {
    ref.number = number;
    ref.id = id;
}

}  // namespace

CString FormatSceneRefText(const SceneRef& ref) {
    CString text;
    if (ref.number >= SceneRef::kNone) {
        text.Format(u"%d", ref.number);
    } else {
        text.Format(u"i%s", ref.id.GetString());
    }
    return text;
}

HRESULT ParseSceneRefText(SceneRef& ref, const WCHAR* text) {
    if (text == nullptr) {
        return E_INVALIDARG;
    }
    if (text[0] == u'i') {
        SetRef(ref, SceneRef::kById, CString(text + 1));
        return S_OK;
    }
    if (!StartsWithDecimal(text)) {
        return E_INVALIDARG;
    }
    const LONG number = ParseLong(text, 10);
    if (number < SceneRef::kNone) {
        return E_INVALIDARG;
    }
    SetRef(ref, number, CString());
    return S_OK;
}

HRESULT CVideoPlacementXML::ParseSceneRef(SceneRef& ref, const WCHAR* text) const {
    if (text == nullptr) {
        return E_INVALIDARG;
    }
    GUID id;
    if (SUCCEEDED(IIDFromString(text, &id))) {
        const auto hasId = [&id](const ComPtr<CVideoPlaceConfig>& scene) {
            return scene->id == id;
        };
        const auto listed = std::find_if(placements.begin(), placements.end(), hasId);
        if (listed != placements.end()) {
            SetRef(ref, static_cast<INT>(std::distance(placements.begin(), listed)), CString());
            return S_OK;
        }
        const auto internal =
            std::find_if(internalScenes.begin(), internalScenes.end(),
                         [&hasId](const auto& entry) { return hasId(entry.second); });
        if (internal != internalScenes.end()) {
            SetRef(ref, SceneRef::kById, internal->first);
            return S_OK;
        }
        // A nested scene has no reference of its own: it is found, but names no scene.
        if (std::any_of(nestedScenes.begin(), nestedScenes.end(), hasId)) {
            SetRef(ref, SceneRef::kNone, CString());
            return S_OK;
        }
        return kSceneRefNotFound;
    }
    return ParseSceneRefText(ref, text);
}

HRESULT CVideoPlacementXML::FindSceneSlot(const SceneRef& ref,
                                          const ComPtr<CVideoPlaceConfig>*& slot) const {
    slot = nullptr;
    if (ref.number >= 0) {
        if (static_cast<std::size_t>(ref.number) >= placements.size()) {
            return E_INVALIDARG;
        }
        slot = &*std::next(placements.begin(), ref.number);
        return S_OK;
    }
    if (ref.number < SceneRef::kNone) {
        const auto internal = internalScenes.find(ref.id);
        if (internal != internalScenes.end()) {
            slot = &internal->second;
        }
    }
    return S_OK;
}

HRESULT CVideoPlacementXML::GetScene(ComPtr<CVideoPlaceConfig>& scene, const SceneRef& ref) const {
    scene.Reset();
    const ComPtr<CVideoPlaceConfig>* slot = nullptr;
    const HRESULT hr = FindSceneSlot(ref, slot);
    if (FAILED(hr)) {
        return hr;
    }
    if (slot != nullptr) {
        scene = *slot;
        return S_OK;
    }
    return ref.number == SceneRef::kNone ? S_OK : E_INVALIDARG;
}

HRESULT CVideoPlacementXML::GetSceneByRef(ComPtr<CVideoPlaceConfig>& scene,
                                          const WCHAR* text) const {
    scene.Reset();
    SceneRef ref;
    const HRESULT hr = ParseSceneRef(ref, text);
    return FAILED(hr) ? hr : GetScene(scene, ref);
}

bool CVideoPlacementXML::IsWithinSceneLimit(const SceneRef& ref) const {
    const LONG limit = owner != nullptr ? owner->m_settings.m_sceneMaxCount : 0;
    return ref.number < 0 || limit < 1 || ref.number < limit;
}

bool CVideoPlacementXML::IsSceneRefAllowed(const WCHAR* text) const {
    SceneRef ref;
    if (FAILED(ParseSceneRef(ref, text))) {
        ref.number = SceneRef::kNone;
    }
    return IsWithinSceneLimit(ref);
}

ComPtr<CVideoPlaceConfig> CVideoPlacementXML::GetReferencedScene(const WCHAR* text) const {
    ComPtr<CVideoPlaceConfig> scene;
    SceneRef ref;
    if (FAILED(ParseSceneRef(ref, text)) || !IsWithinSceneLimit(ref) ||
        FAILED(GetScene(scene, ref))) {
        scene.Reset();
    }
    return scene;
}

ComPtr<CVideoPlaceConfig> CVideoPlacementXML::FindSceneById(const WCHAR* text) const {
    GUID id;
    ComPtr<CVideoPlaceConfig> found;
    if (text == nullptr || FAILED(IIDFromString(text, &id))) {
        return found;
    }
    ForEachScene([&found, &id](CVideoPlaceConfig* scene) {
        if (!found && scene->id == id) {
            found = scene;
        }
    });
    return found;
}

CVideoSource* CVideoPlacementXML::FindGroupSourceOf(const CVideoPlaceConfig& scene) const {
    CVideoSource* group = nullptr;
    ForEachScene([&group, &scene](const CVideoPlaceConfig* holder) {
        if (group == nullptr) {
            if (const CVideoItem* item = holder->FindSceneSourceItemFor(scene)) {
                group = item->source.Get();
            }
        }
    });
    return group;
}

void CVideoPlacementXML::FormatSceneTitleByRef(CString& title, const WCHAR* text) const {
    ComPtr<CVideoPlaceConfig> scene;
    if (FAILED(GetSceneByRef(scene, text))) {
        scene.Reset();
    }
    FormatSceneTitle(title, scene.Get());
}
