// A scene's users and what they decide: whether its items run (and are held hidden), whether its
// engine objects exist, and which views redraw after a change.
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

namespace {

// Activating an item may start sources that change other scenes; the walk keeps its own
// references so that it never runs over a list that changed under it.
std::vector<ComPtr<CVideoItem>> SnapshotItems(const CVideoPlaceConfig& scene) {
    return std::vector<ComPtr<CVideoItem>>(scene.items.begin(), scene.items.end());
}

}  // namespace

INT CVideoPlaceConfig::StepUseCount(INT& count, INT step) {
    CAutoLock lock(GetRenderLock());
    const INT before = count;
    count += step;
    return before;
}

INT CVideoPlaceConfig::AddShownUse() {
    StepUseCount(shownUses, 1);
    const std::vector<ComPtr<CVideoItem>> snapshot = SnapshotItems(*this);
    for (const ComPtr<CVideoItem>& item : snapshot) {
        UpdateItemHiddenHold(item.Get());
    }
    if (shownUses != 1 || hiddenUses > 0) {
        return 0;
    }
    for (const ComPtr<CVideoItem>& item : snapshot) {
        UpdateItemActivation(item.Get());
    }
    UpdateSceneRenderObjects(this);
    return 1;
}

INT CVideoPlaceConfig::ReleaseShownUse() {
    StepUseCount(shownUses, -1);
    const std::vector<ComPtr<CVideoItem>> snapshot = SnapshotItems(*this);
    for (const ComPtr<CVideoItem>& item : snapshot) {
        UpdateItemHiddenHold(item.Get());
    }
    if (shownUses != 0 || hiddenUses > 0) {
        return 0;
    }
    // The thumbnail is taken while the items still run, so it shows the last picture.
    RefreshThumbnail(1);
    for (const ComPtr<CVideoItem>& item : snapshot) {
        UpdateItemActivation(item.Get());
    }
    UpdateSceneRenderObjects(this);
    return 1;
}

INT CVideoPlaceConfig::ReleaseHiddenUse() {
    if (StepUseCount(hiddenUses, -1) != 1 || shownUses > 0) {
        return 0;
    }
    RefreshThumbnail(1);
    UpdateItemsActivation();
    return 1;
}

void CVideoPlaceConfig::UpdateItemHiddenHold(CVideoItem* item) {
    item->SetHiddenHold(shownUses <= 0 ? 1 : 0);
}

void CVideoPlaceConfig::UpdateItemActivation(CVideoItem* item) {
    if (shownUses <= 0 && hiddenUses <= 0 && !item->NeedsNoReload()) {
        item->ResetActivation();
        return;
    }
    const bool gameSource = item->source && item->source->type == SOURCE_KIND_GAME;
    if (gameSource && (owner == nullptr || owner->m_settings.m_gameSources == 0)) {
        return;
    }
    item->Reactivate();
}

void CVideoPlaceConfig::UpdateItemsActivation() {
    for (const ComPtr<CVideoItem>& item : SnapshotItems(*this)) {
        UpdateItemActivation(item.Get());
    }
    UpdateSceneRenderObjects(this);
}

CCritSec* CVideoPlaceConfig::GetRenderLock() const {
    return owner != nullptr ? &owner->m_renderLock : nullptr;
}

void UpdateSceneRenderObjects(CVideoPlaceConfig* scene) {
    if (scene == nullptr) {
        return;
    }
    // The render thread composes from these objects, and runs this same code for animated items.
    CAutoLock lock(scene->GetRenderLock());
    if (scene->shownUses > 0 || scene->hiddenUses > 0) {
        scene->PushEngineObjects();
        return;
    }
    scene->sceneObject.Reset();
    scene->itemsObject.Reset();
    scene->itemsCopyObject.Reset();
}

void CVideoPlaceConfig::NotifyChanged() {
    UpdateSceneRenderObjects(this);
    if (owner == nullptr) {
        return;
    }
    for (const std::unique_ptr<CHaldorView>& view : owner->m_views) {
        if (view && view->m_active && view->ShownScene() == this && view->m_videoDlg) {
            view->m_videoDlg->UpdateObjects();
        }
    }
}

HRESULT CHaldorDlg::RefreshSceneActivation(CVideoPlaceConfig* scene) {
    if (scene == nullptr) {
        return E_POINTER;
    }
    for (const ComPtr<CVideoItem>& item : SnapshotItems(*scene)) {
        scene->UpdateItemHiddenHold(item.Get());
    }
    scene->UpdateItemsActivation();
    return S_OK;
}
