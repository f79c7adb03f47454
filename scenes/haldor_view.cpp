#include "scenes/haldor_view.h"

#include "app/main_dialog.h"
#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

CHaldorView::CHaldorView() = default;

// The transition holds a use of the old scene and the window one of the shown scene; both go
// before the view's own reference.
CHaldorView::~CHaldorView() {
    m_transition.reset();
    m_videoDlg.reset();
}

HRESULT CHaldorView::GetScene(ComPtr<CVideoPlaceConfig>& scene, bool create) {
    if (m_owner == nullptr) {
        scene.Reset();
        return E_UNEXPECTED;
    }
    return m_owner->presentation.GetScene(scene, m_currentSceneRef, create);
}

HWND CHaldorView::GetHostWindow() const {
    return m_number != 0 ? m_previewDialogWindow : m_hostWindow;
}
