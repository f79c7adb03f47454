// A new presentation in place of the current one, and the presentation written to a file.
#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/item_creation.h"
#include "scenes/haldor_view.h"
#include "scenes/presentation_file.h"
#include "scenes/video_dlg.h"

HRESULT CHaldorDlg::NewPresentation() {
    m_presentationLoaded = 0;
    m_appEventQueue.PostAppOnEvent(u"OnSceneDeleteAll", u"newpres", u"");
    ClearViewScenes();
    for (const std::unique_ptr<CHaldorView>& view : m_views) {
        if (view->m_active != 0) {
            view->m_videoDlg->ReplaceSelection({});
            view->m_videoDlg->RefreshSourceList();
        }
    }
    ClearPlacementConfigs(presentation);
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        m_views[i]->m_currentSceneRef = SceneRef(i == 0 ? 0 : SceneRef::kNone);
    }
    const HRESULT hr = presentation.EnsureSceneCount(4);
    if (FAILED(hr)) {
        return hr;
    }
    UpdateSourceGraphs(0);
    ClampViewSceneIndices();
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        LoadSceneInView(static_cast<UINT>(i), 0, nullptr, 1);
    }
    m_presentationLoaded = 1;
    return S_OK;
}

HRESULT CHaldorDlg::SavePresentation(const WCHAR* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    {
        // The running devices' routes and control values, as the user left them, go with the
        // presentation.
        CAutoLock sourcesLock(&m_sourcesLock);
        for (auto& [sharingId, entry] : m_preloadedSources) {
            if (CVideoPlaceGlobalCam* camera = FindCameraRecord(sharingId);
                camera != nullptr && entry.sharingKind == kCaptureDeviceSharingKind) {
                entry.SaveDeviceSettings(*camera);
            }
        }
    }
    if (!m_views.empty()) {
        presentation.cur = m_views[0]->m_currentSceneRef.number;
    }
    const int mode = m_settings.m_experimental.presformat != 0 ? 1 : 0;
    return SavePresentationFile(presentation, CString(path), mode);
}
