// One view of the studio: a scene shown in a preview, with its own scene choice. View 0 is the
// program view, whose scene goes to the outputs.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "scenes/scene_config.h"
#include "scenes/scene_ref.h"

class CHaldorDlg;

class CHaldorView {
public:
    CHaldorView() = default;
    CHaldorView(const CHaldorView&) = delete;
    CHaldorView& operator=(const CHaldorView&) = delete;

    INT m_number = 0;       // the view's index in the dialog
    BOOL m_secondary = 0;   // every view but view 0
    BOOL m_enabled = 0;     // the user turned it on
    BOOL m_active = 0;      // it renders
    SceneRef m_currentSceneRef;
    ComPtr<CVideoPlaceConfig> m_currentScene;  // counted; none before a scene is loaded
    CHaldorDlg* m_owner = nullptr;
};
