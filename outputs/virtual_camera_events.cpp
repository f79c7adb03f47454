#include "outputs/virtual_camera_events.h"

#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"

HRESULT PostVirtualCameraEvent(CHaldorDlg* dialog, INT kind, const CString& name,
                               const std::function<void(CHaldorDlgUIEvent&)>& fill) {
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    ComPtr<CHaldorDlgUIEvent> event;
    HRESULT hr = CHaldorDlgUIEvent::Create(event.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    event->Code = kind;
    event->m_text1 = name;
    event->m_owner = dialog;
    if (fill) {
        fill(*event.Get());
    }
    return dialog->m_uiEvents.PostUIEvent(event.Get());
}
