// The views' scene numbers after the scene list changed: each must still name a scene, and two
// views never name the same one.
#include "app/main_dialog.h"

namespace {

void ShowNoScene(SceneRef& ref) {
    ref.number = SceneRef::kNone;
    ref.id.Empty();
}

bool SameRef(const SceneRef& a, const SceneRef& b) {
    return a.number == b.number && a.id == b.id;
}

}  // namespace

INT CHaldorDlg::ClampViewSceneIndices() {
    if (m_views.empty()) {
        return 0;
    }
    const INT count = static_cast<INT>(presentation.placements.size());
    // The program view keeps a scene while there is one: the last when its own is gone.
    SceneRef& program = m_views[0]->m_currentSceneRef;
    if (program.number > count - 1) {
        program.number = count - 1;
        program.id.Empty();
    }
    for (std::size_t i = 1; i < m_views.size(); ++i) {
        SceneRef& ref = m_views[i]->m_currentSceneRef;
        if (ref.number == SceneRef::kNone) {
            continue;
        }
        if (ref.number > count - 1) {
            ShowNoScene(ref);
            continue;
        }
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (SameRef(m_views[earlier]->m_currentSceneRef, ref)) {
                ShowNoScene(ref);
                break;
            }
        }
    }
    return RefreshAllPropsPanels();
}
