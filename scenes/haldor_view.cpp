#include "scenes/haldor_view.h"

#include "scenes/video_dlg.h"
#include "scenes/view_transition.h"

CHaldorView::CHaldorView() = default;

// The transition holds a use of the old scene and the window one of the shown scene; both go
// before the view's own reference.
CHaldorView::~CHaldorView() {
    m_transition.reset();
    m_videoDlg.reset();
}

CVideoPlaceConfig* CHaldorView::ShownScene() const {
    return m_videoDlg != nullptr ? m_videoDlg->m_shownScene.Get() : nullptr;
}
