// After a view or output size change: every scene's sources refreshed for the outputs, every
// active view's window rebuilt for them, the virtual camera's graph brought in line, and every
// output's composition described anew.
#include <set>

#include "app/main_dialog.h"
#include "outputs/output_walk.h"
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
    // Each composition once, however many outputs share it. Its build takes the render lock
    // inside the outputs lock, the order every output build follows; a failed rebuild leaves
    // the scene object as it was.
    CAutoLock outputsLock(&m_outputsLock);
    std::set<CZorvicStreamingOutput*> rebuilt;
    ForEachOutput(*this, [&](const CString&, OutputEntry& output) {
        CZorvicStreamingOutput* composition = output.composition.Get();
        if (composition != nullptr && rebuilt.insert(composition).second) {
            composition->RebuildSceneObject(*this);
        }
        return false;
    });
    return S_OK;
}
