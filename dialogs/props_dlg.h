// The native scene panel of a view: its scene choice and sources list. Only the scene it shows
// exists so far; the list and buttons come with the panel itself.
#pragma once

#include "platform/text/cstring.h"
#include "scenes/scene_ref.h"

class CPropsDlg {
public:
    // Makes `ref` the scene the panel shows, under `name`; a reference of -1 with an empty name
    // shows none.
    void SwitchScene(const SceneRef& ref, const WCHAR* name);

    SceneRef m_shownSceneRef;
    CString m_shownSceneName;

    // ---- upkeep: the transition the main dialog shows in the panel ----
    CString m_transitionLabel;
    BOOL m_favouriteChecked = 0;  // the favourite button's check state
    BOOL m_notFavourite = 1;
};
