#include "htmlui/ui_event_handler.h"

#include <algorithm>
#include <new>

#include "platform/clock/clock.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

CUIEventHandler::CUIEventHandler(UINT message)
    : m_message(message),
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
    // The last poster signals idle while it still holds the posting lock; taking the lock once
    // more waits until it has left it, so the owner may then free the handler.
    CAutoLock lastPosterLeft(&m_postingLock);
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

HRESULT CUIEventHandler::QueueAndPost(CUIEvent* event) {
    {
        CAutoLock lock(&m_queueLock);
        if (m_queue.size() >= kMaxQueuedEvents) {
            return HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA);
        }
        m_queue.emplace_back(event);
    }
    // A null window would make the post a message to the calling thread itself.
    const HWND window = m_ownerWindow;
    return window != nullptr && PostMessageW(window, m_message, 0, 0) != FALSE ? S_OK : E_FAIL;
}

bool CUIEventHandler::Withdraw(CUIEvent* event) {
    CAutoLock lock(&m_queueLock);
    const auto queued =
        std::find_if(m_queue.begin(), m_queue.end(),
                     [event](const ComPtr<CUIEvent>& e) { return e.Get() == event; });
    if (queued == m_queue.end()) {
        return false;
    }
    m_queue.erase(queued);
    return true;
}

HRESULT CUIEventHandler::PostUIEvent(CUIEvent* event) {
    if (event == nullptr) {
        return E_POINTER;
    }
    if (event->CompletionEvent == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (!EnterPost()) {
        return E_ABORT;
    }
    HRESULT hr = QueueAndPost(event);
    // A refused post leaves nobody to drain the event soon: a caller told of the failure must
    // be able to rely on it never running.
    if (hr == E_FAIL && !Withdraw(event)) {
        hr = S_OK;
    }
    LeavePost();
    return hr;
}

HRESULT CUIEventHandler::SendUIEvent(CUIEvent* event) {
    if (event == nullptr) {
        return E_POINTER;
    }
    if (event->CompletionEvent == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (!EnterPost()) {
        return E_ABORT;
    }
    // A refused post is retried with the next step: the owner window may appear meanwhile.
    const HRESULT queued = QueueAndPost(event);
    const HRESULT result =
        queued == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA) ? queued : WaitForSentEvent(event);
    LeavePost();
    return result;
}

HRESULT CUIEventHandler::WaitForSentEvent(CUIEvent* event) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const DWORD woken = event->Wait(m_closingEvent, kSendRepostMs);
        if (woken == WAIT_OBJECT_0) {
            return S_OK;
        }
        if (woken == WAIT_OBJECT_0 + 1) {
            return E_ABORT;
        }
        if (woken != WAIT_TIMEOUT) {
            // A failure must mean the event never runs, as for a refused post.
            return Withdraw(event) ? E_FAIL : E_PENDING;
        }
        if (IsClosing()) {
            return E_ABORT;
        }
        if (GetTickCount64() - start >= kSendTimeLimitMs) {
            return Withdraw(event) ? HRESULT_FROM_WIN32(ERROR_TIMEOUT) : E_PENDING;
        }
        const HWND window = m_ownerWindow;
        if (window != nullptr) {
            PostMessageW(window, m_message, 0, 0);
        }
    }
}

bool CUIEventHandler::ChangeQueued(CUIEvent* event, const std::function<void()>& change) {
    CAutoLock lock(&m_queueLock);
    // The queue holds at most kMaxQueuedEvents: the walk is short.
    if (std::find_if(m_queue.begin(), m_queue.end(), [event](const ComPtr<CUIEvent>& queued) {
            return queued.Get() == event;
        }) == m_queue.end()) {
        return false;
    }
    change();
    return true;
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
    std::atomic<bool> never{false};
    RunQueuedEvents(never);
}

void CUIEventHandler::RunQueuedEvents(std::atomic<bool>& stopDraining) {
    bool stopped = false;
    for (;;) {
        if (stopDraining) {
            stopped = true;
            break;
        }
        ComPtr<CUIEvent> event = PopUIEvent();
        if (!event) {
            break;
        }
        event->Result = event->Run();
        SetEvent(event->CompletionEvent);
    }
    stopDraining = false;
    if (stopped && HasQueuedEvents()) {
        // Nobody else may post again soon: the events left run once this message has been
        // handled, unless the window goes first.
        const HWND window = m_ownerWindow;
        if (window != nullptr) {
            PostMessageW(window, m_message, 0, 0);
        }
    }
}

std::size_t CUIEventHandler::QueuedEventCount() {
    CAutoLock lock(&m_queueLock);
    return m_queue.size();
}

bool CUIEventHandler::HasQueuedEvents() {
    CAutoLock lock(&m_queueLock);
    return !m_queue.empty();
}
