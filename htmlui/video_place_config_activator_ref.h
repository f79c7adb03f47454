// A scene activation handed out to a page as a token: while the object lives, the scene it points
// to counts as shown, so its items run; letting the last reference go ends the activation.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "scenes/scene_use_ref.h"

class CVideoPlaceConfig;

class CVideoPlaceConfigActivatorRef : public ComObject<IUnknown> {
public:
    // Replaces what `slot` holds with a new activation that points at no scene; E_POINTER for no
    // slot, E_OUTOFMEMORY (the slot as it was) when it cannot be made.
    static HRESULT CreateInstance(ComPtr<CVideoPlaceConfigActivatorRef>* slot);
    CVideoPlaceConfigActivatorRef(const CVideoPlaceConfigActivatorRef&) = delete;
    CVideoPlaceConfigActivatorRef& operator=(const CVideoPlaceConfigActivatorRef&) = delete;

    // Moves the activation to `scene` (none ends it); `keepsObject` asks for the scene's full
    // engine object meanwhile. As SceneUseRef::Assign: 1 when the scene went from idle to used.
    INT SetScene(CVideoPlaceConfig* scene, INT keepsObject);
    CVideoPlaceConfig* Scene() const { return m_sceneUse.Get(); }

private:
    CVideoPlaceConfigActivatorRef() = default;
    // The holder's own destruction lets the scene's use go.
    ~CVideoPlaceConfigActivatorRef() override = default;

    SceneUseRef m_sceneUse;
};
