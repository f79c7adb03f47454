// Exchanging the scenes of two views, as the scene panel does when the user picks for one view
// the scene another view shows. The program view (view 0) runs its transition into the scene it
// receives; the other view cuts.
#include <algorithm>
#include <array>

#include "app/main_dialog.h"
#include "dialogs/props_dlg.h"
#include "items/video_item.h"
#include "platform/kernel/critical_section.h"
#include "scenes/scene_playback.h"
#include "scenes/video_dlg.h"
#include "scenes/view_switch_steps.h"
#include "scenes/view_transition.h"

HRESULT CHaldorDlg::SwapViewScenes(UINT viewA, UINT viewB, const WCHAR* callerToken,
                                   INT transitionAllowed) {
    const std::array<UINT, 2> numbers{viewA, viewB};
    const std::array<CHaldorView*, 2> views{FindSwitchableView(*this, viewA),
                                            FindSwitchableView(*this, viewB)};
    if (views[0] == nullptr || views[1] == nullptr) {
        return S_FALSE;
    }
    // The program view, when it takes part: the one that transitions.
    CHaldorView* programView = nullptr;
    for (std::size_t i = 0; i < 2; ++i) {
        if (numbers[i] == 0) {
            programView = views[i];
        }
    }

    for (std::size_t i = 0; i < 2; ++i) {
        FinishViewTransition(*this, *views[i]);
        if (views[i] == programView) {
            SelectSceneTransition(*this, *programView->m_transition,
                                  views[1 - i]->m_videoDlg->m_shownScene.Get());
        }
    }
    for (CHaldorView* view : views) {
        ClearScenePanelSourceList(*view);
        view->m_videoDlg->DeselectItem(nullptr);
    }
    for (CHaldorView* view : views) {
        view->m_videoDlg->UpdateEmptySceneHint();
    }

    // The outputs lock comes before the render lock: the recordings mark the swap first.
    if (programView != nullptr) {
        SendRecoveryFrameToOutputs(0);
    }
    {
        CAutoLock lock(&m_renderLock);
        SceneUseRef& shownA = views[0]->m_videoDlg->m_shownScene;
        SceneUseRef& shownB = views[1]->m_videoDlg->m_shownScene;
        if (programView != nullptr) {
            SetTransitionRegisters(
                *this, *programView->m_transition,
                std::max(CountSceneItems(shownA.Get()), CountSceneItems(shownB.Get())));
            programView->m_transition->Prepare(programView->m_videoDlg->m_shownScene.Get(),
                                               nullptr);
        }
        shownA.Swap(shownB);
        for (CHaldorView* view : views) {
            view->m_videoDlg->RefreshSourceList();
            view->m_videoDlg->UpdateViewport();
            view->m_transition->m_sceneLoadPending = 1;
        }
    }

    if (programView != nullptr) {
        programView->m_transition->CompleteSceneLoad();
        if (CVideoPlaceConfig* scene = programView->m_videoDlg->m_shownScene.Get()) {
            for (const ComPtr<CVideoItem>& item : scene->items) {
                CompleteItemPlayback(scene, item.Get());
            }
        }
    }
    std::array<bool, 2> shaderSelected{};
    for (std::size_t i = 0; i < 2; ++i) {
        shaderSelected[i] = SelectTransitionShader(*views[i]->m_transition);
    }

    {
        CAutoLock lock(&m_renderLock);
        for (std::size_t i = 0; i < 2; ++i) {
            if (views[i] != programView || !shaderSelected[i] || transitionAllowed == 0) {
                views[i]->m_transition->Finish();
            }
            views[i]->m_videoDlg->UpdateObjects();
            views[i]->m_videoDlg->UpdateViewport();
        }
        for (CHaldorView* view : views) {
            view->m_transition->Begin(callerToken, 0);
        }
    }

    for (CHaldorView* view : views) {
        CViewTransition& transition = *view->m_transition;
        if (transition.m_startTime == 0 && transition.m_sceneLoadPending != 0) {
            transition.CompleteSceneLoad();
        }
    }

    ApplySourceVolumes();
    for (CHaldorView* view : views) {
        LayoutScenePanel(*view);
    }
    for (UINT number : numbers) {
        BroadcastSceneLoad(*this, number);
    }
    if (programView != nullptr) {
        SelectForegroundGameSource();
    }
    return S_OK;
}
