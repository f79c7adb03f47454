// After a view or output size change: every scene's sources refreshed for the outputs, every
// active view's window rebuilt for them, and the virtual camera's graph brought in line.
#include "app/main_dialog.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

HRESULT CHaldorDlg::UpdateOutputObjects() {
    if (!GetRenderEngine()) {
        return S_OK;
    }
    {
        // Every scene refreshes before any announces its change, so no announcement sees a
        // scene whose sources are still the old size.
        CAutoLock renderLock(&m_renderLock);
        presentation.ForEachScene(
            [](CVideoPlaceConfig* scene) { scene->RefreshSourcesForOutput(); });
        presentation.ForEachScene([](CVideoPlaceConfig* scene) { scene->NotifyChanged(); });
        for (const std::unique_ptr<CHaldorView>& view : m_views) {
            if (view->m_active != 0 && view->m_videoDlg) {
                view->m_videoDlg->RebuildForOutput();
            }
        }
    }
    // The outputs lock, which the virtual camera's connection takes, never comes after the
    // render lock: the render lock is left first.
    SetVirtualCameraConnected();
    return S_OK;
}
