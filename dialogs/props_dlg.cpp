#include "dialogs/props_dlg.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "app/main_dialog.h"
#include "scenes/haldor_view.h"

namespace {

bool SameScene(const SceneRef& a, const SceneRef& b) {
    return a.number == b.number && a.id == b.id;
}

// The first view other than `self` that shows `ref`; -1 when none does.
INT ViewShowing(const CHaldorDlg& owner, const CHaldorView& self, const SceneRef& ref) {
    for (const std::unique_ptr<CHaldorView>& view : owner.m_views) {
        if (view.get() != &self && SameScene(view->m_currentSceneRef, ref)) {
            return view->m_number;
        }
    }
    return -1;
}

void PostSceneChange(CHaldorDlg& owner, INT viewNumber, INT sceneNumber) {
    CString view;
    view.Format(u"%u", static_cast<UINT>(viewNumber));
    CString scene;
    scene.Format(u"%d", sceneNumber);
    owner.m_appEventQueue.PostAppOnEvent(u"SceneChange", view, scene);
}

}  // namespace

void CPropsDlg::SwitchScene(const SceneRef& ref, INT how, const WCHAR* transitionToken,
                            INT transitionAllowed) {
    CHaldorDlg* owner = m_view != nullptr ? m_view->m_owner : nullptr;
    if (owner == nullptr) {
        RecordShownScene(ref, nullptr);
        return;
    }
    CHaldorView& view = *m_view;
    // A disabled view takes no listed scene; no scene and the internal scenes it does.
    if (!view.m_enabled && ref.number >= 0) {
        return;
    }
    CVideoPlacementXML& presentation = owner->presentation;
    if (!presentation.IsWithinSceneLimit(ref)) {
        CString text;
        text.Format(u"DisabledScene:%u:%d", static_cast<UINT>(view.m_number), ref.number);
        owner->m_appEventQueue.PostShowSettings(text);
        SetCurrentScene(view.m_currentSceneRef, FALSE);
        return;
    }
    owner->SaveViewSourceStates(static_cast<UINT>(view.m_number), 0);
    // Switching to no scene needs no scene: a fetch with creation would make an unlisted one.
    ComPtr<CVideoPlaceConfig> scene;
    if (ref.number != SceneRef::kNone) {
        const HRESULT fetched = presentation.GetScene(scene, ref, true);
        owner->RefreshAllPropsPanels();
        if (FAILED(fetched)) {
            SetCurrentScene(view.m_currentSceneRef, FALSE);
            return;
        }
    }
    const INT other = ref.number == SceneRef::kNone ? -1 : ViewShowing(*owner, view, ref);
    // A click on the scene the view shows does nothing, and neither does the double click that
    // follows the click which switched to it; a later double click loads the scene again.
    const bool click = how == 0 || how == 1;
    const bool repeated =
        click && SameScene(ref, view.m_currentSceneRef) && (m_justSwitched != 0 || how == 0);
    m_justSwitched = 0;
    // No view takes the program view's scene.
    if (repeated || other == 0) {
        SetCurrentScene(view.m_currentSceneRef, FALSE);
        return;
    }

    CHaldorView* otherView =
        other > 0 ? owner->m_views[static_cast<std::size_t>(other)].get() : nullptr;
    if (otherView != nullptr && otherView->m_scenePanel != nullptr) {
        otherView->m_scenePanel->SetCurrentScene(view.m_currentSceneRef, TRUE);
    }
    SetCurrentScene(ref, TRUE);
    RecordShownScene(ref, scene.Get());
    if (otherView != nullptr) {
        owner->SwapViewScenes(static_cast<UINT>(view.m_number), static_cast<UINT>(other),
                              transitionToken, transitionAllowed);
    } else {
        owner->LoadSceneInView(static_cast<UINT>(view.m_number), 1, transitionToken,
                               transitionAllowed);
    }
    PostSceneChange(*owner, view.m_number, ref.number);
    if (otherView != nullptr) {
        PostSceneChange(*owner, other, otherView->m_currentSceneRef.number);
    }
    owner->UpdateSceneConfig();
    if (click) {
        m_justSwitched = 1;
    }
}

void CPropsDlg::RecordShownScene(const SceneRef& ref, const CVideoPlaceConfig* scene) {
    m_shownSceneRef = ref;
    m_shownSceneName = scene != nullptr ? scene->name : CString();
}

void CPropsDlg::RefreshSceneButtons(BOOL refreshCurrent) {
    if (m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    const CVideoPlacementXML& presentation = m_view->m_owner->presentation;
    const INT sceneCount = static_cast<INT>(presentation.placements.size());
    // Every scene and one free button after them.
    const INT rows = (sceneCount + kSceneButtonColumns) / kSceneButtonColumns;
    const bool pages = rows > kSceneButtonRows;
    m_firstShownScene =
        pages ? std::min(m_firstShownScene, (rows - kSceneButtonRows) * kSceneButtonColumns) : 0;
    if (refreshCurrent) {
        SetCurrentScene(m_view->m_currentSceneRef, FALSE);
    }
    m_scrollRowCount = pages ? rows : 0;
    m_scrollBarShown = pages;
    bool freeButtonShown = false;
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        ComPtr<CVideoPlaceConfig> scene;
        const SceneRef ref(m_firstShownScene + k);
        if (SUCCEEDED(presentation.GetScene(scene, ref)) && scene != nullptr) {
            m_sceneButtonCaptions[k] = scene->name;
            m_sceneButtonShown[k] = 1;
        } else if (!freeButtonShown) {
            m_sceneButtonCaptions[k] = u"+";
            m_sceneButtonShown[k] = 1;
            freeButtonShown = true;
        } else {
            m_sceneButtonCaptions[k].Empty();
            m_sceneButtonShown[k] = 0;
        }
    }
}

void CPropsDlg::UpdateSceneButtonStates() {
    if (m_hWnd == nullptr || m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    const INT sceneCount = static_cast<INT>(m_view->m_owner->presentation.placements.size());
    const SceneRef& current = m_view->m_currentSceneRef;
    const SceneRef& split = m_view->m_splitSceneRef;
    for (INT k = 0; k < kSceneButtonCount; ++k) {
        const INT number = m_firstShownScene + k;
        int state = 0;
        if (number == current.number && current.id.IsEmpty()) {
            state = 1;
        }
        if (number < sceneCount && number == split.number && split.id.IsEmpty()) {
            state = 2;
        }
        m_sceneButtons[k].SetCheckState(state, TRUE);
    }
}

void CPropsDlg::SetCurrentScene(const SceneRef& ref, BOOL scroll) {
    if (m_view == nullptr) {
        return;
    }
    if (ref.number >= 0 && scroll) {
        const INT rowStart = ref.number / kSceneButtonColumns * kSceneButtonColumns;
        const INT lastRowsStart =
            std::max(ref.number - (kSceneButtonCount - kSceneButtonColumns), 0) /
            kSceneButtonColumns * kSceneButtonColumns;
        const INT first = std::max(std::min(rowStart, m_firstShownScene), lastRowsStart);
        if (first != m_firstShownScene) {
            m_firstShownScene = first;
            RefreshSceneButtons(FALSE);
        }
    }
    m_view->m_currentSceneRef = ref;
    ComPtr<CVideoPlaceConfig> scene;
    if (SUCCEEDED(m_view->GetScene(scene, false)) && scene != nullptr) {
        m_sceneNameText = scene->name;
    } else {
        m_sceneNameText.Empty();
    }
}

void CPropsDlg::UpdatePresetButtons() {
    if (m_hWnd == nullptr || m_view == nullptr) {
        return;
    }
    const CVideoPlaceConfig* scene = m_view->ShownScene();
    const INT current = scene != nullptr ? scene->GetCurrentPresetIndex() : 0;
    for (INT i = 0; i < 4; ++i) {
        m_presetButtons[i].SetCheckState(i == current ? 1 : 0, TRUE);
    }
}

void ClearScenePanelSourceList(CHaldorView& view) {
    if (view.m_scenePanel != nullptr) {
        view.m_scenePanel->ClearSourceList();
    }
}

void LayoutScenePanel(CHaldorView& view) {
    if (view.m_scenePanel != nullptr) {
        view.m_scenePanel->LayoutControls();
        view.m_scenePanel->UpdatePresetButtons();
    }
}
