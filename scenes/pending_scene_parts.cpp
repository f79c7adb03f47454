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

// ==== BLOCK scene-model ====
SceneUseRef::~SceneUseRef() = default;
INT SceneUseRef::Assign(CVideoPlaceConfig* scene, INT keepsObject) {
    m_scene = scene;
    m_keepsObject = keepsObject;
    return 0;
}
void SceneUseRef::SetHidden(INT hidden) { m_hidden = hidden; }
void SceneUseRef::Swap(SceneUseRef& other) { m_scene.Swap(other.m_scene); }
void SceneUseRef::Take(ComPtr<CVideoPlaceConfig>& other, INT keepsObject) {
    ComPtr<CVideoPlaceConfig> previous = m_scene;
    Assign(other.Get(), keepsObject);
    other = previous;
}
void SceneUseRef::SwapPointer(ComPtr<CVideoPlaceConfig>& other) { m_scene.Swap(other); }
INT CVideoPlaceConfig::AddShownUse() { return 0; }
INT CVideoPlaceConfig::ReleaseShownUse() { return 0; }
INT CVideoPlaceConfig::ReleaseHiddenUse() { return 0; }
void CVideoPlaceConfig::UpdateItemHiddenHold(CVideoItem*) {}
void CVideoPlaceConfig::UpdateItemActivation(CVideoItem*) {}
void CVideoPlaceConfig::UpdateItemsActivation() {}
void CVideoPlaceConfig::NotifyChanged() {}
HRESULT CVideoPlaceConfig::PushEngineObjects() { return E_NOTIMPL; }
void CVideoPlaceConfig::RefreshThumbnail(INT) {}
HRESULT CVideoPlaceConfig::DetachItem(CVideoItem*) { return E_NOTIMPL; }
HRESULT CVideoPlaceConfig::RetainItemsByIds(const WCHAR*, INT*) { return E_NOTIMPL; }
void CVideoPlaceConfig::RenumberZOrder() {}
HRESULT CVideoPlaceConfig::FindItemByGuid(ComPtr<CVideoItem>&, REFGUID, bool) const {
    return E_NOTIMPL;
}
HRESULT CVideoPlaceConfig::FindItemById(ComPtr<CVideoItem>&, const WCHAR*, bool) const {
    return E_NOTIMPL;
}
HRESULT CVideoPlaceConfig::MakeUniqueItemName(CString&, const WCHAR*) const { return E_NOTIMPL; }
INT CVideoPlaceConfig::GetItemsBounds(RectF&) const { return 0; }
HRESULT CVideoPlaceConfig::PasteFromClipboard(INT, INT, INT) { return E_NOTIMPL; }
HRESULT CVideoPlaceConfig::RefreshSourcesForOutput() { return E_NOTIMPL; }
void UpdateSceneRenderObjects(CVideoPlaceConfig*) {}
HRESULT CHaldorDlg::RefreshSceneActivation(CVideoPlaceConfig*) { return E_NOTIMPL; }
HRESULT CVideoPlacementXML::RemoveItemFromAllScenes(CVideoItem*) { return E_NOTIMPL; }
// ==== END scene-model ====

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

// ==== BLOCK preview-window ====
CVideoDlg::CVideoDlg(CHaldorDlg* owner, CHaldorView* view)
    : CDialog(kVideoDlgTemplate), m_owner(owner), m_view(view) {}
CVideoDlg::~CVideoDlg() = default;
HRESULT CVideoDlg::BuildWorkspaceXml(CString&, CString&, UINT, UINT) { return E_NOTIMPL; }
HRESULT CVideoDlg::RebuildWorkspace() { return E_UNEXPECTED; }
HRESULT CVideoDlg::UpdateObjects() { return E_UNEXPECTED; }
HRESULT CVideoDlg::PutObjectsProperty(const WCHAR*, const WCHAR*) { return E_UNEXPECTED; }
HRESULT CVideoDlg::EnableView() { return E_UNEXPECTED; }
HRESULT CVideoDlg::RebuildForOutput() { return 0; }
ComPtr<IRenderEngine> CVideoDlg::GetRenderEngine() const { return m_owner->GetRenderEngine(); }
CCritSec* CVideoDlg::GetRenderLock() const { return &m_owner->m_renderLock; }
INT CVideoDlg::SetScene(CVideoPlaceConfig* scene) { return m_shownScene.Assign(scene, 0); }
void CVideoDlg::DeselectItem(CVideoItem*) {}
void CVideoDlg::RefreshSourceList() {}
void CVideoDlg::UpdateEmptySceneHint() {}
void CVideoDlg::UpdateViewport() {}
void CVideoDlg::UpdateRandomNoiseOverlay() {}
void CVideoDlg::ApplyPreviewConfig() {}
BOOL CVideoDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
LRESULT CVideoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::WindowProc(message, wParam, lParam);
}
// ==== END preview-window ====

// ==== BLOCK switching ====
HRESULT CHaldorDlg::LoadSceneInView(UINT, INT, const WCHAR*, INT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SwapViewScenes(UINT, UINT, const WCHAR*, INT) { return E_NOTIMPL; }
HRESULT CHaldorDlg::SaveViewSourceStates(UINT, INT) { return E_NOTIMPL; }
// ==== END switching ====
