// What the dialog does after a setting changes, where audio graphs or view windows take part (the
// menus follow in app/main_dialog_menus.cpp; the virtual camera's in
// outputs/virtual_camera_processing.cpp).
#include "app/main_dialog.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

HRESULT CHaldorDlg::SetWatermarkOnActiveViews(const WCHAR* list) {
    HRESULT result = S_OK;
    for (INT index = 0; index < static_cast<INT>(m_views.size()); ++index) {
        if (CHaldorView* view = ActiveView(index)) {
            const HRESULT hr = view->m_videoDlg->SetWatermark(list);
            if (FAILED(hr) && SUCCEEDED(result)) {
                result = hr;
            }
        }
    }
    if (FAILED(result)) {
        // One view refused a picture: every view goes back to the built-in set.
        for (INT index = 0; index < static_cast<INT>(m_views.size()); ++index) {
            if (CHaldorView* view = ActiveView(index)) {
                view->m_videoDlg->SetWatermark(nullptr);
            }
        }
    }
    return result;
}

void CHaldorDlg::UpdateWatermarkOnActiveViews() {
    for (INT index = 0; index < static_cast<INT>(m_views.size()); ++index) {
        if (CHaldorView* view = ActiveView(index)) {
            view->m_videoDlg->UpdateWatermark();
        }
    }
}

void CHaldorDlg::UpdateEmptySceneHintOnActiveViews() {
    for (INT index = 0; index < static_cast<INT>(m_views.size()); ++index) {
        if (CHaldorView* view = ActiveView(index)) {
            CVideoDlg& window = *view->m_videoDlg;
            window.UpdateEmptySceneHint();
            window.UpdateViewport();
            window.UpdateObjects();
        }
    }
}
