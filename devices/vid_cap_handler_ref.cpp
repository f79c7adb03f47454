#include "devices/vid_cap_handler_ref.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

namespace {

KSEVENTDATA EventHandleNotification(HANDLE event) {
    KSEVENTDATA data{};
    data.NotificationType = KSEVENTF_EVENT_HANDLE;
    data.EventHandle.Event = event;
    return data;
}

}  // namespace

CVideoSourceVidCapHandlerRef::CVideoSourceVidCapHandlerRef()
    : m_signalEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CVideoSourceVidCapHandlerRef::~CVideoSourceVidCapHandlerRef() {
    DisableNotification();
    CloseHandle(m_signalEvent);
}

HRESULT CVideoSourceVidCapHandlerRef::EnableNotification(const ComPtr<IKsControl>& control) {
    if (!control) {
        return E_POINTER;
    }
    if (m_handler == control) {
        return S_FALSE;
    }
    DisableNotification();
    KSEVENT event{KSEVENTSETID_VIDCAPTOSTI, KSEVENT_VIDCAP_AUTO_UPDATE, KSEVENT_TYPE_ENABLE};
    KSEVENTDATA data = EventHandleNotification(m_signalEvent);
    ULONG returned = 0;
    const HRESULT hr = control->KsEvent(&event, sizeof event, &data, sizeof data, &returned);
    if (SUCCEEDED(hr)) {
        m_handler = control;
    }
    return hr;
}

void CVideoSourceVidCapHandlerRef::DisableNotification() {
    if (!m_handler) {
        return;
    }
    // Without an event the request names the notification to end by its handle.
    KSEVENTDATA data = EventHandleNotification(m_signalEvent);
    ULONG returned = 0;
    m_handler->KsEvent(nullptr, 0, &data, sizeof data, &returned);
    m_handler.Reset();
}
