#include "scenes/scene_views.h"

#include <memory>

#include "app/main_dialog.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

void ForEachWindowShowing(CHaldorDlg* owner, const CVideoPlaceConfig& scene,
                          const std::function<void(CVideoDlg&)>& visit) {
    if (owner == nullptr) {
        return;
    }
    for (const std::unique_ptr<CHaldorView>& view : owner->m_views) {
        if (view && view->m_active && view->m_videoDlg && view->ShowsScene(scene)) {
            visit(*view->m_videoDlg);
        }
    }
}
