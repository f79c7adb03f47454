#include "dialogs/props_dlg.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "htmlui/control_html_dlg.h"
#include "platform/ui/keyboard_input.h"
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

void PostSceneAdded(CHaldorDlg& owner, INT viewNumber, const SceneRef& ref,
                    const CVideoPlaceConfig* scene) {
    CString id;
    if (scene != nullptr) {
        GuidToString(id, scene->id);
    }
    CString sceneText;
    if (ref.number < SceneRef::kNone) {
        sceneText.Format(u"i%s", ref.id.GetString());
    } else {
        sceneText.Format(u"%d", ref.number);
    }
    CString detail;
    detail.Format(u"view:%u&sceneid:%s&scene:%s", static_cast<UINT>(viewNumber), id.GetString(),
                  sceneText.GetString());
    owner.m_appEventQueue.PostAppOnEvent(u"OnSceneAddByUser", u"event", detail);
}

// The scene's button and where it is on the screen (all 0 when the grid does not show it).
void PostSceneTransitionRequest(CHaldorDlg& owner, CPropsDlg& panel, INT number) {
    const INT k = number - panel.m_firstShownScene;
    HWND button = nullptr;
    RECT place{};
    if (k >= 0 && k < CPropsDlg::kSceneButtonCount && panel.m_sceneButtons[k].m_hWnd != nullptr) {
        button = panel.m_sceneButtons[k].m_hWnd;
        ::GetWindowRect(button, &place);
    }
    CString event;
    event.Format(u"scenedlg:%u", static_cast<UINT>(panel.m_view->m_number));
    CString detail;
    detail.Format(u"OnShowSceneTransition,%d,%I64d,%d,%d,%d,%d", number,
                  static_cast<long long>(reinterpret_cast<intptr_t>(button)), place.left, place.top,
                  place.right, place.bottom);
    owner.m_appEventQueue.PostAppOnEvent(event, detail, nullptr);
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
    // A click on the free button makes the scene and asks the pages to set it up; the view
    // stays where it is.
    ComPtr<CVideoPlaceConfig> existing;
    const bool missing =
        ref.number >= 0 && how >= 0 && FAILED(presentation.GetScene(existing, ref, false));
    ComPtr<CVideoPlaceConfig> scene;
    if (ref.number != SceneRef::kNone) {
        const HRESULT fetched = presentation.GetScene(scene, ref, true);
        owner->RefreshAllPropsPanels();
        if (FAILED(fetched)) {
            SetCurrentScene(view.m_currentSceneRef, FALSE);
            return;
        }
    }
    if (missing) {
        PostSceneAdded(*owner, view.m_number, ref, scene.Get());
        SetCurrentScene(view.m_currentSceneRef, FALSE);
        return;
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

    // Control and a click ask the pages for the scene's transition settings instead.
    if (how >= 0 && ::GetKeyState(VK_CONTROL) < 0) {
        SetCurrentScene(view.m_currentSceneRef, FALSE);
        PostSceneTransitionRequest(*owner, *this, ref.number);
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
    if (m_hWnd != nullptr) {
        ShowSceneScrollBar(pages);
    } else {
        m_scrollBarShown = pages;
    }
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
    ShowSceneButtons();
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
    if (m_view->m_htmlPanel && m_view->m_htmlPanel->m_hWnd != nullptr) {
        CString script;
        script.Format(u"SceneChange(\"%d\");", ref.number);
        m_view->m_htmlPanel->ExecuteScript(script.GetString());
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
    UpdateSceneButtonStates();
    ShowSceneName();
}

void CPropsDlg::OnSceneNameChange() {
    if (m_suppressNameChange != 0 || m_view == nullptr || m_view->m_owner == nullptr) {
        return;
    }
    ComPtr<CVideoPlaceConfig> scene;
    if (FAILED(m_view->GetScene(scene, false)) || scene == nullptr) {
        return;
    }
    m_sceneNameEdit.GetWindowText(m_sceneNameText);
    scene->name = m_sceneNameText;
    m_view->m_owner->presentation.RenameScene(m_view->m_currentSceneRef, scene.Get());
    const INT k = m_view->m_currentSceneRef.number - m_firstShownScene;
    if (k >= 0 && k < kSceneButtonCount) {
        m_sceneButtonCaptions[k] = m_sceneNameText;
        m_sceneButtons[k].SetWindowText(m_sceneNameText);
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
