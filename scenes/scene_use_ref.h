// How a user holds a scene. Views, view transitions, group and scene-reference sources and
// temporaries each hold their scene through one SceneUseRef, which keeps the scene's three use
// counts in step with what the holder needs: shown or hidden use, and whether it needs the
// scene's full engine object. The counts decide whether the scene's items run and whether its
// engine objects exist (scenes/scene_config.h). Only holders change the counts, and each holder
// undoes exactly what it counted, with its flags at the time.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"

class CCritSec;
class CVideoPlaceConfig;

class SceneUseRef {
public:
    SceneUseRef() = default;
    // A hidden holder counts its scene as held hidden rather than shown.
    explicit SceneUseRef(INT hidden) : m_hidden(hidden) {}
    // Assign(nullptr, 0): lets go of the scene's uses and its reference.
    ~SceneUseRef();
    SceneUseRef(const SceneUseRef&) = delete;

    // Re-points the holder: the old scene's uses are released, the new one's taken. 1 when no
    // scene is assigned or the new scene went from idle to used, else 0.
    INT Assign(CVideoPlaceConfig* scene, INT keepsObject);
    // Moves this holder's use of its scene between shown and hidden; nothing when unchanged.
    void SetHidden(INT hidden);
    // Exchanges the scenes and keepsObject flags of two holders; each keeps its hidden flag, and
    // the counts of each newly held scene move between hidden and shown as SetHidden would.
    void Swap(SceneUseRef& other);
    // This holder takes `other`'s scene (counted as Assign with `keepsObject`) and `other`
    // receives this holder's previous scene pointer. `other` is a plain pointer holder that
    // carries no use counts.
    void Take(ComPtr<CVideoPlaceConfig>& other, INT keepsObject);
    // Exchanges the scene pointers only; use counts untouched.
    void SwapPointer(ComPtr<CVideoPlaceConfig>& other);
    // From now on the held pointer changes only under `lock` (none: unguarded), for a holder
    // whose scene another thread compares against under that lock: a view's shown scene, which
    // the render thread reads while it notifies the scenes of animated items.
    void GuardPointerWith(CCritSec* lock) { m_pointerLock = lock; }

    CVideoPlaceConfig* Get() const { return m_scene.Get(); }
    CVideoPlaceConfig* operator->() const { return m_scene.Get(); }
    explicit operator bool() const { return static_cast<bool>(m_scene); }
    INT IsHidden() const { return m_hidden; }
    INT KeepsObject() const { return m_keepsObject; }

private:
    // Replaces the held pointer under the pointer lock; the previous scene is let go after it.
    void StorePointer(ComPtr<CVideoPlaceConfig> scene);

    ComPtr<CVideoPlaceConfig> m_scene;
    CCritSec* m_pointerLock = nullptr;
    INT m_hidden = 0;
    INT m_keepsObject = 0;
};
