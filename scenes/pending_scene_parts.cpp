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

// ==== BLOCK render-thread ====
CViewTransition::CViewTransition(CHaldorView* view, CHaldorDlg* owner)
    : m_view(view), m_owner(owner) {}
CViewTransition::~CViewTransition() = default;
HRESULT CViewTransition::SetTransition(const WCHAR*) { return E_NOTIMPL; }
HRESULT CViewTransition::SelectEffectShader() { return E_FAIL; }
HRESULT CViewTransition::Prepare(CVideoPlaceConfig*, const BYTE*) { return E_NOTIMPL; }
HRESULT CViewTransition::Begin(const WCHAR*, LONGLONG) { return S_OK; }
HRESULT CViewTransition::SetupEffectObject(LONGLONG) { return E_NOTIMPL; }
HRESULT CViewTransition::Finish() { return S_OK; }
HRESULT CViewTransition::CompleteSceneLoad() { return S_OK; }
CVideoThread::CVideoThread(CHaldorDlg* owner) : m_owner(owner) {}
CVideoThread::~CVideoThread() = default;
void CHaldorDlg::AddAnimatedItem(CVideoItem*) {}
void CHaldorDlg::RemoveAnimatedItem(CVideoItem*) {}
void CHaldorDlg::OnViewTransitionDone(WPARAM) {}
// ==== END render-thread ====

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
