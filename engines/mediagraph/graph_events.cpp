#include "engines/mediagraph/graph_events.h"

#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

namespace haldor::mediagraph {

GraphEventQueue::GraphEventQueue() : m_signal(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

GraphEventQueue::~GraphEventQueue() {
    if (m_signal != nullptr) {
        CloseHandle(m_signal);
    }
}

void GraphEventQueue::SetTarget(const EventTarget& target) {
    std::lock_guard lock(m_lock);
    m_target = target;
}

bool GraphEventQueue::Push(const GraphEvent& event) {
    EventTarget announce;
    {
        std::lock_guard lock(m_lock);
        if (m_events.size() >= kMaxQueuedEvents) {
            return false;
        }
        bool wasEmpty = m_events.empty();
        m_events.push_back(event);
        SetEvent(m_signal);
        if (!wasEmpty || !m_target.enabled) {
            return true;
        }
        announce = m_target;
    }
    PostMessageW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(announce.window)), announce.message,
                 0, announce.instanceData);
    return true;
}

bool GraphEventQueue::TakeLocked(GraphEvent* event) {
    if (m_events.empty()) {
        return false;
    }
    *event = m_events.front();
    m_events.pop_front();
    if (m_events.empty()) {
        ResetEvent(m_signal);
    }
    return true;
}

HRESULT GraphEventQueue::Next(GraphEvent* event, DWORD timeoutMs) {
    {
        std::lock_guard lock(m_lock);
        if (TakeLocked(event)) {
            return S_OK;
        }
    }
    if (timeoutMs == 0 || WaitForSingleObject(m_signal, timeoutMs) != WAIT_OBJECT_0) {
        return E_ABORT;
    }
    std::lock_guard lock(m_lock);
    return TakeLocked(event) ? S_OK : E_ABORT;
}

std::size_t GraphEventQueue::Size() const {
    std::lock_guard lock(m_lock);
    return m_events.size();
}

}  // namespace haldor::mediagraph
