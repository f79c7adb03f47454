#include "dialogs/props_dlg.h"

#include <algorithm>

#include "app/main_dialog.h"
#include "scenes/haldor_view.h"

void CPropsDlg::SwitchScene(const SceneRef& ref, const WCHAR* name) {
    m_shownSceneRef = ref;
    m_shownSceneName = name != nullptr ? name : u"";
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
        const SceneRef ref{m_firstShownScene + k, CString()};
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
