// Loading the scene a view's reference names into the view. Only the program view (view 0)
// runs a transition, follows the foreground game and stamps recovery frames into the outputs;
// the other views cut.
#include <algorithm>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "scenes/scene_playback.h"
#include "scenes/video_dlg.h"
#include "scenes/view_switch_steps.h"
#include "scenes/view_transition.h"
#include "sources/video_source.h"

namespace {

// Screen sources look for their window again, and scene references take their scene's title.
void RefreshSourceTargets(CVideoPlaceConfig& scene) {
    for (const ComPtr<CVideoItem>& item : scene.items) {
        CVideoSource* source = item->source.Get();
        if (source == nullptr) {
            continue;
        }
        if (source->type == SOURCE_KIND_SCREEN) {
            // A change found here stays noted until the source is created again.
            source->CheckScreenTarget(source->screenTargetChanged);
        }
        source->UpdateSceneReferenceName();
    }
}

// The scene the view shows, or a new empty placeholder when there is none to show.
HRESULT SceneOrPlaceholder(CHaldorDlg& dialog, ComPtr<CVideoPlaceConfig>& scene) {
    if (scene) {
        return S_OK;
    }
    const HRESULT hr = dialog.presentation.CreateScene(scene);
    if (SUCCEEDED(hr)) {
        scene->placeholder = true;
    }
    return hr;
}

}  // namespace

HRESULT CHaldorDlg::LoadSceneInView(UINT viewNumber, INT switching, const WCHAR* callerToken,
                                    INT transitionAllowed) {
    CHaldorView* view = FindSwitchableView(*this, viewNumber);
    if (view == nullptr) {
        return S_FALSE;
    }
    CVideoDlg& window = *view->m_videoDlg;
    CViewTransition& transition = *view->m_transition;
    const bool programView = viewNumber == 0;

    // A reference that names no scene (any more) leaves the lookup empty: the view then shows a
    // placeholder rather than a scene that left the presentation.
    ComPtr<CVideoPlaceConfig> newScene;
    view->GetScene(newScene, false);

    FinishViewTransition(*this, *view);
    if (programView) {
        SelectSceneTransition(*this, transition, newScene.Get());
    }
    if (newScene) {
        RefreshSourceTargets(*newScene);
    }
    ClearScenePanelSourceList(*view);
    window.DeselectItem(nullptr);

    // The old scene keeps a use until the new one is bound, so that its items do not stop and
    // start again when the view shows the same scene once more.
    ComPtr<CVideoPlaceConfig> oldScene = window.m_shownScene.Get();
    SceneUseRef oldSceneUse;
    {
        CAutoLock lock(&m_renderLock);
        HRESULT hr = SceneOrPlaceholder(*this, oldScene);
        if (SUCCEEDED(hr)) {
            hr = SceneOrPlaceholder(*this, newScene);
        }
        if (FAILED(hr)) {
            return hr;
        }
        oldSceneUse.Assign(oldScene.Get(), 0);
        if (programView) {
            SetTransitionRegisters(
                *this, transition,
                std::max(CountSceneItems(oldScene.Get()), CountSceneItems(newScene.Get())));
            transition.Prepare(oldScene.Get(), nullptr);
            window.UpdateObjects();
        }
    }

    ReloadSourcesOnSceneLoad(*newScene, programView);
    if (window.SetScene(newScene.Get()) == 0) {
        newScene->UpdateItemsActivation();
    }
    if (newScene == oldScene) {
        oldSceneUse.Assign(nullptr, 0);
    }
    CallSceneLoadFunctions(*newScene);
    if (switching == 0) {
        newScene->RestorePlayback();
    } else if (programView) {
        newScene->ApplyPlaybackOnLoad();
    }
    window.UpdateEmptySceneHint();
    for (const ComPtr<CVideoItem>& item : newScene->items) {
        CompleteItemPlayback(newScene.Get(), item.Get());
    }
    window.RefreshSourceList();
    const bool shaderSelected = SelectTransitionShader(transition);

    // The outputs lock comes before the render lock: the recordings mark the switch first.
    if (programView) {
        SendRecoveryFrameToOutputs(viewNumber);
    }
    {
        CAutoLock lock(&m_renderLock);
        if (!shaderSelected || switching == 0 || transitionAllowed == 0) {
            transition.Finish();
        }
        window.UpdateObjects();
        window.UpdateViewport();
        transition.Begin(callerToken, 0);
    }

    for (const ComPtr<CVideoItem>& item : oldScene->items) {
        if (item->active != 0 && item->source) {
            item->source->ApplyVolume();
        }
    }
    oldSceneUse.Assign(nullptr, 0);

    ApplySourceVolumes();
    LayoutScenePanel(*view);
    BroadcastSceneLoad(*this, viewNumber);
    if (programView) {
        SelectForegroundGameSource();
    }
    return S_OK;
}
