#include "devices/ks_event_registration.h"

KSEVENTDATA EventHandleNotification(HANDLE event) {
    KSEVENTDATA data{};
    data.NotificationType = KSEVENTF_EVENT_HANDLE;
    data.EventHandle.Event = event;
    return data;
}

void KsEventRegistration::Disable() {
    if (!m_control) {
        return;
    }
    // Without an event the request names the notification to end by its handle.
    KSEVENTDATA data = EventHandleNotification(m_event);
    ULONG returned = 0;
    m_control->KsEvent(nullptr, 0, &data, sizeof data, &returned);
    m_control.Reset();
}
