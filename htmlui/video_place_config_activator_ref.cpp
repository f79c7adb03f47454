#include "htmlui/video_place_config_activator_ref.h"

#include <new>

#include "scenes/scene_config.h"

HRESULT CVideoPlaceConfigActivatorRef::CreateInstance(ComPtr<CVideoPlaceConfigActivatorRef>* slot) {
    if (slot == nullptr) {
        return E_POINTER;
    }
    try {
        *slot = new CVideoPlaceConfigActivatorRef();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

INT CVideoPlaceConfigActivatorRef::SetScene(CVideoPlaceConfig* scene, INT keepsObject) {
    return m_sceneUse.Assign(scene, keepsObject);
}
