#include "scenes/scene_use_ref.h"

#include <utility>

#include "platform/kernel/critical_section.h"
#include "scenes/scene_config.h"

namespace {

// The hidden counterpart of CVideoPlaceConfig::AddShownUse: the first use of an idle scene
// brings its items up, held hidden. 1 when the scene went from idle to used.
INT AddHiddenUse(CVideoPlaceConfig& scene) {
    if (scene.StepUseCount(scene.hiddenUses, 1) == 0 && scene.shownUses <= 0) {
        scene.UpdateItemsActivation();
        return 1;
    }
    return 0;
}

INT AddSceneUse(CVideoPlaceConfig& scene, INT hidden) {
    return hidden != 0 ? AddHiddenUse(scene) : scene.AddShownUse();
}

void ReleaseSceneUse(CVideoPlaceConfig& scene, INT hidden) {
    if (hidden != 0) {
        scene.ReleaseHiddenUse();
    } else {
        scene.ReleaseShownUse();
    }
}

// Moves one use of `scene` from `from` to `to` (hidden flags). The new use is counted before
// the old one goes, so a scene with no other user never passes through idle on the way.
void MoveUse(CVideoPlaceConfig* scene, INT from, INT to) {
    if (scene == nullptr || (from != 0) == (to != 0)) {
        return;
    }
    AddSceneUse(*scene, to);
    ReleaseSceneUse(*scene, from);
}

}  // namespace

SceneUseRef::~SceneUseRef() {
    Assign(nullptr, 0);
}

INT SceneUseRef::Assign(CVideoPlaceConfig* scene, INT keepsObject) {
    // The new reference is taken before the old one goes: re-assigning the scene this holder
    // owns the last reference of must not free it half-way.
    ComPtr<CVideoPlaceConfig> incoming(scene);
    if (m_scene) {
        CVideoPlaceConfig& old = *m_scene;
        if (m_keepsObject != 0 && old.StepUseCount(old.objectHolders, -1) == 1) {
            UpdateSceneRenderObjects(&old);
        }
        ReleaseSceneUse(old, m_hidden);
    }
    StorePointer(std::move(incoming));
    m_keepsObject = keepsObject;
    if (!m_scene) {
        return 1;
    }
    const INT result = AddSceneUse(*m_scene, m_hidden);
    if (keepsObject != 0 && m_scene->StepUseCount(m_scene->objectHolders, 1) == 0) {
        UpdateSceneRenderObjects(m_scene.Get());
    }
    return result;
}

void SceneUseRef::SetHidden(INT hidden) {
    const INT normalized = hidden != 0 ? 1 : 0;
    if (normalized == m_hidden) {
        return;
    }
    const INT previous = m_hidden;
    m_hidden = normalized;
    MoveUse(m_scene.Get(), previous, normalized);
}

void SceneUseRef::Swap(SceneUseRef& other) {
    if (&other == this) {
        return;
    }
    {
        CAutoLock lock(m_pointerLock);
        CAutoLock otherLock(other.m_pointerLock);
        m_scene.Swap(other.m_scene);
    }
    std::swap(m_keepsObject, other.m_keepsObject);
    // Each scene was counted with the hidden flag of the holder that held it before.
    MoveUse(m_scene.Get(), other.m_hidden, m_hidden);
    MoveUse(other.m_scene.Get(), m_hidden, other.m_hidden);
}

void SceneUseRef::Take(ComPtr<CVideoPlaceConfig>& other, INT keepsObject) {
    ComPtr<CVideoPlaceConfig> previous = m_scene;
    Assign(other.Get(), keepsObject);
    other = std::move(previous);
}

void SceneUseRef::SwapPointer(ComPtr<CVideoPlaceConfig>& other) {
    CAutoLock lock(m_pointerLock);
    m_scene.Swap(other);
}

void SceneUseRef::StorePointer(ComPtr<CVideoPlaceConfig> scene) {
    {
        CAutoLock lock(m_pointerLock);
        m_scene.Swap(scene);
    }
    // `scene` now holds the previous pointer and lets go of it here, outside the lock.
}
