#include "dialogs/props_dlg.h"

void CPropsDlg::SwitchScene(const SceneRef& ref, const WCHAR* name) {
    m_shownSceneRef = ref;
    m_shownSceneName = name != nullptr ? name : u"";
}
