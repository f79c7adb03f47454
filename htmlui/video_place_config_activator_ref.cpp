#include "htmlui/video_place_config_activator_ref.h"

#include "htmlui/counted_instance.h"
#include "scenes/scene_config.h"

HRESULT CVideoPlaceConfigActivatorRef::CreateInstance(ComPtr<CVideoPlaceConfigActivatorRef>* slot) {
    return CreateCountedInstance(slot, [] { return new CVideoPlaceConfigActivatorRef(); });
}

INT CVideoPlaceConfigActivatorRef::SetScene(CVideoPlaceConfig* scene, INT keepsObject) {
    return m_sceneUse.Assign(scene, keepsObject);
}
