#include "control/events/app_event_queue.h"

AppEventQueue::AppEventQueue(CHaldorDlg* owner) : m_owner(owner) {}
AppEventQueue::~AppEventQueue() = default;
AppEventQueueEntry::~AppEventQueueEntry() {
    SysFreeString(text1);
    SysFreeString(text2);
    SysFreeString(text3);
}
