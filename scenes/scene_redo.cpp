// Redoing view 0's last scene change: the picture kept when it loaded its scene is shown again and
// view 0's transition runs from it into the scene it shows now, while every recording is told
// where the new segment starts, so that a caller who cut the recording at the change can have the
// change again.
#include "app/main_dialog.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "scenes/video_thread.h"
#include "scenes/view_switch_steps.h"
#include "scenes/view_transition.h"

namespace scene_redo {

// One engine-clock tick past the due time: the frame that follows it.
constexpr LONGLONG kNextTick = 1;
// RedoScene starts the transition this far ahead (100 ns units: 100 ms), so that the recordings
// are stamped before its first frame.
constexpr LONGLONG kRedoDelay = 1'000'000;

// Steps 1 to 4 of preparing: the kept picture exists, view 0's transition is finished and set
// to its scene's transition, and its effect is ready. S_FALSE without a picture or view 0.
HRESULT SelectRedoTransition(CHaldorDlg& dialog, CHaldorView*& view) {
    view = FindSwitchableView(dialog, 0);
    if (!dialog.m_recoveryFrame || view == nullptr) {
        return S_FALSE;
    }
    FinishViewTransition(dialog, *view);
    CViewTransition& transition = *view->m_transition;
    SelectSceneTransition(dialog, transition, view->ShownScene());
    if (!transition.m_mediaItem) {
        const HRESULT hr = transition.SelectEffectShader();
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// Step 5 of preparing: the transition over the kept picture. The caller holds the render lock.
void PrepareFromPicture(CHaldorDlg& dialog, CHaldorView& view) {
    CViewTransition& transition = *view.m_transition;
    SetTransitionRegisters(dialog, transition, CountSceneItems(view.ShownScene()));
    transition.Prepare(nullptr, dialog.m_recoveryFrame.get());
    view.m_videoDlg->UpdateObjects();
    view.m_videoDlg->UpdateViewport();
}

// After the transition began: view 0's scene load completes and the global scripts hear of the
// redo.
void AnnounceRedo(CHaldorDlg& dialog, CHaldorView& view) {
    view.m_transition->CompleteSceneLoad();
    CString statement;
    FormatSceneStatement(statement, u"OnSceneRedo", 0, view.m_currentSceneRef);
    dialog.BroadcastToGlobalScripts(statement.GetString());
}

}  // namespace scene_redo

HRESULT CHaldorDlg::PrepareRedoScene() {
    CHaldorView* view = nullptr;
    const HRESULT hr = scene_redo::SelectRedoTransition(*this, view);
    if (hr != S_OK) {
        return hr;
    }
    CAutoLock renderLock(&m_renderLock);
    scene_redo::PrepareFromPicture(*this, *view);
    return S_OK;
}

HRESULT CHaldorDlg::RedoScene(const WCHAR* callerToken) {
    CHaldorView* view = nullptr;
    const HRESULT hr = scene_redo::SelectRedoTransition(*this, view);
    if (hr != S_OK) {
        return hr;
    }
    {
        // The outputs lock first, then the render lock: the order every thread keeps. The render
        // thread composes the redo's first frame only after the recordings were told.
        CAutoLock outputsLock(&m_outputsLock);
        CAutoLock renderLock(&m_renderLock);
        StampRecordings(u"redo",
                        m_videoThread->m_lastDue + scene_redo::kRedoDelay + scene_redo::kNextTick);
        scene_redo::PrepareFromPicture(*this, *view);
        view->m_transition->Begin(callerToken, scene_redo::kRedoDelay);
    }
    scene_redo::AnnounceRedo(*this, *view);
    return S_OK;
}

HRESULT CHaldorDlg::FinishRedoScene(const WCHAR* callerToken) {
    CHaldorView* view = FindSwitchableView(*this, 0);
    if (view == nullptr) {
        return S_OK;
    }
    {
        CAutoLock outputsLock(&m_outputsLock);
        CAutoLock renderLock(&m_renderLock);
        StampRecordings(u"redo", m_videoThread->m_lastDue + scene_redo::kNextTick);
        view->m_transition->Begin(callerToken, 0);
    }
    scene_redo::AnnounceRedo(*this, *view);
    return S_OK;
}
