// Placeholder bodies of the scene, view and render declarations while they are being written;
// each block goes as its owner lands. This file disappears when the last block does.
#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation.h"
#include "scenes/scene_config.h"
#include "scenes/scene_use_ref.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_transition.h"

// ==== BLOCK scene-list ====
HRESULT CVideoPlacementXML::GetScene(ComPtr<CVideoPlaceConfig>& scene, const SceneRef& ref,
                                     bool) {
    return GetScene(scene, ref);
}
HRESULT CVideoPlacementXML::GetSceneByRef(ComPtr<CVideoPlaceConfig>& scene, const WCHAR* text,
                                          bool) {
    return GetSceneByRef(scene, text);
}
HRESULT CVideoPlacementXML::GetSceneSlot(ComPtr<CVideoPlaceConfig>**, const SceneRef&) {
    return E_NOTIMPL;
}
HRESULT CVideoPlacementXML::EnsureSceneCount(INT) { return E_NOTIMPL; }
HRESULT CVideoPlacementXML::CreateScene(ComPtr<CVideoPlaceConfig>& scene) {
    const HRESULT hr = CreateVideoPlaceConfig(scene);
    if (SUCCEEDED(hr)) {
        scene->SetOwnerDialog(owner);
    }
    return hr;
}
HRESULT CVideoPlacementXML::FindItemByGuid(ComPtr<CVideoItem>&, REFGUID, bool) const {
    return E_NOTIMPL;
}
HRESULT CVideoPlacementXML::FindItemById(ComPtr<CVideoItem>&, const WCHAR*, bool) const {
    return E_NOTIMPL;
}
HRESULT CVideoPlacementXML::FireSceneAddOrDelete(const SceneRef&, CVideoPlaceConfig*, bool) {
    return E_NOTIMPL;
}
HRESULT CVideoPlacementXML::FireSceneIdChange(const SceneRef&, REFGUID, REFGUID) {
    return E_NOTIMPL;
}
HRESULT CVideoPlacementXML::NotifySceneReplaced(const SceneRef&, CVideoPlaceConfig*,
                                                CVideoPlaceConfig*) {
    return E_NOTIMPL;
}
HRESULT CVideoPlacementXML::RenameScene(const SceneRef&, CVideoPlaceConfig*) { return E_NOTIMPL; }
HRESULT CVideoPlacementXML::NotifySceneOrderChange() { return E_NOTIMPL; }
HRESULT CVideoPlacementXML::UpdateSceneReferences() { return E_NOTIMPL; }
void CVideoPlacementXML::ResolveSceneReferenceItems() {}
HRESULT CHaldorDlg::SerializeSceneConfig() { return E_NOTIMPL; }
HRESULT CHaldorDlg::UpdateSceneConfig() { return E_NOTIMPL; }
HRESULT CHaldorView::GetScene(ComPtr<CVideoPlaceConfig>& scene, bool create) {
    return m_owner != nullptr ? m_owner->presentation.GetScene(scene, m_currentSceneRef, create)
                              : E_UNEXPECTED;
}
HWND CHaldorView::GetHostWindow() const { return m_hostWindow; }
// ==== END scene-list ====
