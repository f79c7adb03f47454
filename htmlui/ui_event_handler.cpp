#include "htmlui/ui_event_handler.h"

#include <new>

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

CUIEventHandler::CUIEventHandler(const HWND& ownerWindow, UINT message)
    : m_ownerWindow(ownerWindow),
      m_message(message),
      m_closingEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_idleEvent(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
    if (m_closingEvent == nullptr || m_idleEvent == nullptr) {
        if (m_closingEvent != nullptr) {
            CloseHandle(m_closingEvent);
        }
        if (m_idleEvent != nullptr) {
            CloseHandle(m_idleEvent);
        }
        throw std::bad_alloc();
    }
}

CUIEventHandler::~CUIEventHandler() {
    Close();
    CloseHandle(m_idleEvent);
    CloseHandle(m_closingEvent);
    // The queue's references go with the queue; no event left in it runs.
}

void CUIEventHandler::Close() {
    {
        // Under the posting lock, so that a poster either counted itself before (and is waited
        // for) or sees the handler closing.
        CAutoLock lock(&m_postingLock);
        SetEvent(m_closingEvent);
    }
    WaitForSingleObject(m_idleEvent, INFINITE);
}

bool CUIEventHandler::IsClosing() const {
    return WaitForSingleObject(m_closingEvent, 0) == 0;
}

bool CUIEventHandler::IsIdle() const {
    return WaitForSingleObject(m_idleEvent, 0) == 0;
}

bool CUIEventHandler::EnterPost() {
    CAutoLock lock(&m_postingLock);
    if (IsClosing()) {
        return false;
    }
    ++m_postingCount;
    ResetEvent(m_idleEvent);
    return true;
}

void CUIEventHandler::LeavePost() {
    CAutoLock lock(&m_postingLock);
    if (--m_postingCount == 0) {
        SetEvent(m_idleEvent);
    }
}

HRESULT CUIEventHandler::PostUIEvent(CUIEvent* event) {
    if (event == nullptr) {
        return E_POINTER;
    }
    if (!EnterPost()) {
        return E_ABORT;
    }
    {
        CAutoLock lock(&m_queueLock);
        m_queue.emplace_back(event);
    }
    // A null window would make the post a message to the calling thread itself.
    const HWND window = m_ownerWindow;
    const bool posted = window != nullptr && PostMessageW(window, m_message, 0, 0) != FALSE;
    LeavePost();
    return posted ? S_OK : E_FAIL;
}

ComPtr<CUIEvent> CUIEventHandler::PopUIEvent() {
    CAutoLock lock(&m_queueLock);
    if (m_queue.empty()) {
        return nullptr;
    }
    ComPtr<CUIEvent> event = std::move(m_queue.front());
    m_queue.pop_front();
    return event;
}

void CUIEventHandler::RunQueuedEvents() {
    while (ComPtr<CUIEvent> event = PopUIEvent()) {
        event->Result = event->Run();
        SetEvent(event->CompletionEvent);
    }
}
