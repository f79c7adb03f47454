#include "devices/vid_cap_handler_ref.h"

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

CVideoSourceVidCapHandlerRef::CVideoSourceVidCapHandlerRef()
    : m_signalEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CVideoSourceVidCapHandlerRef::~CVideoSourceVidCapHandlerRef() {
    if (m_handler) {
        // Without an event the request names the notification to end by its handle.
        KSEVENTDATA data{};
        data.NotificationType = KSEVENTF_EVENT_HANDLE;
        data.EventHandle.Event = m_signalEvent;
        ULONG returned = 0;
        m_handler->KsEvent(nullptr, 0, &data, sizeof data, &returned);
        m_handler.Reset();
    }
    CloseHandle(m_signalEvent);
}
