#include "devices/vid_cap_handler_ref.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

CVideoSourceVidCapHandlerRef::CVideoSourceVidCapHandlerRef()
    : m_signalEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    m_registration.m_event = m_signalEvent;
}

CVideoSourceVidCapHandlerRef::~CVideoSourceVidCapHandlerRef() {
    DisableNotification();
    CloseHandle(m_signalEvent);
}

HRESULT CVideoSourceVidCapHandlerRef::EnableNotification(const ComPtr<IKsControl>& control) {
    if (!control) {
        return E_POINTER;
    }
    if (m_registration.m_control == control) {
        return S_FALSE;
    }
    DisableNotification();
    KSEVENT event{KSEVENTSETID_VIDCAPTOSTI, KSEVENT_VIDCAP_AUTO_UPDATE, KSEVENT_TYPE_ENABLE};
    KSEVENTDATA data = EventHandleNotification(m_signalEvent);
    ULONG returned = 0;
    const HRESULT hr = control->KsEvent(&event, sizeof event, &data, sizeof data, &returned);
    if (SUCCEEDED(hr)) {
        m_registration.m_control = control;
    }
    return hr;
}
