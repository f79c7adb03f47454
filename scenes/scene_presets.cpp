// The scene's preset list: adding, removing, numbering and copying presets. What a preset holds
// for each item lives in the item, found by the preset's GUID.
#include <algorithm>
#include <unordered_set>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/scene_config.h"

namespace scene_presets {

// Lays out the scene panel of every active view that shows `scene`, which also checks the button
// of the current preset.
void LayOutPanelsShowing(const CVideoPlaceConfig& scene) {
    if (scene.owner == nullptr) {
        return;
    }
    for (const std::unique_ptr<CHaldorView>& view : scene.owner->m_views) {
        if (view->m_active != 0 && view->ShownScene() == &scene) {
            LayoutScenePanel(*view);
        }
    }
}

}  // namespace scene_presets

HRESULT CVideoPlaceConfig::AddPreset(GUID* id) {
    if (presets.size() >= kMaxScenePresets) {
        return HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA);
    }
    ComPtr<CScenePreset> preset;
    const HRESULT hr = CreateScenePreset(preset);
    if (FAILED(hr)) {
        return hr;
    }
    preset->name.Format(u"Preset %d", static_cast<int>(presets.size()) + 2);
    presets.push_back(preset);
    if (id != nullptr) {
        *id = preset->id;
    }
    scene_presets::LayOutPanelsShowing(*this);
    return S_OK;
}

HRESULT CVideoPlaceConfig::RemovePreset(REFGUID id) {
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&id](const ComPtr<CScenePreset>& p) { return p->id == id; });
    if (found == presets.end()) {
        // Files and older copies can leave item records of presets the scene no longer has.
        std::unordered_set<GUID> known;
        for (const ComPtr<CScenePreset>& preset : presets) {
            known.insert(preset->id);
        }
        for (const ComPtr<CVideoItem>& item : items) {
            item->DropPresetsOtherThan(known);
        }
        return E_INVALIDARG;
    }
    presets.erase(found);
    scene_presets::LayOutPanelsShowing(*this);
    if (preset_id == id) {
        ApplyPreset(GUID_NULL);
    }
    return S_OK;
}

INT CVideoPlaceConfig::GetPresetChoiceCount() const {
    return static_cast<INT>(presets.size()) + 1;
}

HRESULT CVideoPlaceConfig::GetPresetIdByIndex(GUID& id, INT index) const {
    if (index < 0 || index > static_cast<INT>(presets.size())) {
        return E_INVALIDARG;
    }
    id = index == 0 ? GUID_NULL : (*std::next(presets.begin(), index - 1))->id;
    return S_OK;
}

HRESULT CVideoPlaceConfig::GetPresetIndex(INT& index, REFGUID id) const {
    if (id == GUID_NULL) {
        index = 0;
        return S_OK;
    }
    INT position = 1;
    for (const ComPtr<CScenePreset>& preset : presets) {
        if (preset->id == id) {
            index = position;
            return S_OK;
        }
        ++position;
    }
    return E_INVALIDARG;
}

INT CVideoPlaceConfig::GetCurrentPresetIndex() const {
    INT index = -1;
    return SUCCEEDED(GetPresetIndex(index, preset_id)) ? index : -1;
}

void CVideoPlaceConfig::GetPresets(std::vector<GUID>& ids) const {
    ids.clear();
    for (const ComPtr<CScenePreset>& preset : presets) {
        ids.push_back(preset->id);
    }
}

HRESULT CVideoPlaceConfig::CopyPreset(REFGUID target, REFGUID source) {
    // A GUID of no preset would leave records behind that nothing shows or removes.
    INT unused = 0;
    if (FAILED(GetPresetIndex(unused, target)) || FAILED(GetPresetIndex(unused, source))) {
        return E_INVALIDARG;
    }
    for (const ComPtr<CVideoItem>& item : items) {
        item->ClonePresets(target, source);
    }
    return S_OK;
}

HRESULT CVideoPlaceConfig::CopyPresetByIndex(INT target, INT source) {
    GUID targetId = GUID_NULL;
    GUID sourceId = GUID_NULL;
    if (FAILED(GetPresetIdByIndex(targetId, target)) ||
        FAILED(GetPresetIdByIndex(sourceId, source))) {
        return E_INVALIDARG;
    }
    return CopyPreset(targetId, sourceId);
}

HRESULT CVideoPlaceConfig::ApplyPresetByIndex(INT index) {
    GUID id = GUID_NULL;
    const HRESULT hr = GetPresetIdByIndex(id, index);
    return FAILED(hr) ? hr : ApplyPreset(id);
}
