// Scene references of the presentation: reading their text and finding the scene they name.
#include "scenes/presentation.h"

#include <algorithm>
#include <iterator>

#include "app/main_dialog.h"
#include "platform/base/guid_text.h"
#include "platform/text/number_parse.h"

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

}  // namespace

HRESULT CVideoPlacementXML::ParseSceneRef(SceneRef& ref, const WCHAR* text) const {
    if (text == nullptr) {
        return E_INVALIDARG;
    }
    GUID id;
    if (SUCCEEDED(IIDFromString(text, &id))) {
        const auto hasId = [&id](const ComPtr<CVideoPlaceConfig>& scene) {
            return scene->id == id;
        };
        INT position = 0;
        for (const ComPtr<CVideoPlaceConfig>& scene : placements) {
            if (hasId(scene)) {
                ref.number = position;
                ref.id.Empty();
                return S_OK;
            }
            ++position;
        }
        // Internal scenes are searched here once the presentation keeps them.
        if (std::any_of(nestedScenes.begin(), nestedScenes.end(), hasId)) {
            ref.number = SceneRef::kNone;
            ref.id.Empty();
            return S_OK;
        }
        return kSceneRefNotFound;
    }
    if (text[0] == u'i') {
        ref.number = SceneRef::kById;
        ref.id = text + 1;
        return S_OK;
    }
    if (!StartsWithDecimal(text)) {
        return E_INVALIDARG;
    }
    const LONG number = ParseLong(text, 10);
    if (number < SceneRef::kNone) {
        return E_INVALIDARG;
    }
    ref.number = number;
    ref.id.Empty();
    return S_OK;
}

HRESULT CVideoPlacementXML::GetScene(ComPtr<CVideoPlaceConfig>& scene, const SceneRef& ref) const {
    scene.Reset();
    if (ref.number >= 0) {
        if (static_cast<std::size_t>(ref.number) >= placements.size()) {
            return E_INVALIDARG;
        }
        scene = *std::next(placements.begin(), ref.number);
        return S_OK;
    }
    if (ref.number == SceneRef::kNone) {
        return S_OK;
    }
    // The presentation keeps no internal scenes yet, so every id names an absent one.
    return E_INVALIDARG;
}

HRESULT CVideoPlacementXML::GetSceneByRef(ComPtr<CVideoPlaceConfig>& scene,
                                          const WCHAR* text) const {
    scene.Reset();
    SceneRef ref;
    const HRESULT hr = ParseSceneRef(ref, text);
    return FAILED(hr) ? hr : GetScene(scene, ref);
}

bool CVideoPlacementXML::IsSceneRefAllowed(const WCHAR* text) const {
    SceneRef ref;
    if (FAILED(ParseSceneRef(ref, text))) {
        ref.number = SceneRef::kNone;
    }
    const LONG limit = owner != nullptr ? owner->m_settings.m_sceneMaxCount : 0;
    return ref.number < 0 || limit < 1 || ref.number < limit;
}

void CVideoPlacementXML::FormatSceneTitleByRef(CString& title, const WCHAR* text) const {
    ComPtr<CVideoPlaceConfig> scene;
    if (FAILED(GetSceneByRef(scene, text))) {
        scene.Reset();
    }
    FormatSceneTitle(title, scene.Get());
}
