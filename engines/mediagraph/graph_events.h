// The events a graph queues for its host: read one at a time with GetNextEvent, announced by a
// manual-reset event that stays signalled while events wait, and by a message posted to the
// window the configuration names when the queue stops being empty (the host drains every
// waiting event on one message). Thread-safe; no lock is held while the message is posted.
#pragma once

#include <deque>
#include <mutex>

#include "engines/mediagraph/graph_configuration.h"

namespace haldor::mediagraph {

struct GraphEvent {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
};

// Events beyond this many wait unread are dropped, so a host that never reads cannot make a
// running graph grow without bound.
inline constexpr std::size_t kMaxQueuedEvents = 4096;

class GraphEventQueue {
public:
    GraphEventQueue();
    ~GraphEventQueue();
    GraphEventQueue(const GraphEventQueue&) = delete;
    GraphEventQueue& operator=(const GraphEventQueue&) = delete;

    // Where the announcing message goes from now on; a disabled target posts nothing.
    void SetTarget(const EventTarget& target);
    // False when the event was dropped because the queue is full.
    bool Push(const GraphEvent& event);
    // The oldest event: S_OK, or E_ABORT when none arrives within `timeoutMs` (platform clock).
    HRESULT Next(GraphEvent* event, DWORD timeoutMs);
    HANDLE Handle() const { return m_signal; }
    std::size_t Size() const;

private:
    bool TakeLocked(GraphEvent* event);

    mutable std::mutex m_lock;
    std::deque<GraphEvent> m_events;
    EventTarget m_target;
    HANDLE m_signal;  // manual reset, set while m_events is not empty
};

}  // namespace haldor::mediagraph
