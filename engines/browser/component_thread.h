// The thread a browser delivers the host's callbacks on. Tasks run one at a time in the order
// they were posted, so the host hears of a page's events in the order they happened.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engines/engine_support/live_objects.h"

class ComponentThread {
public:
    // The thread starts at once and counts as a live object of `registry` while it runs.
    explicit ComponentThread(LiveObjectRegistry& registry);
    // Stop().
    ~ComponentThread();
    ComponentThread(const ComponentThread&) = delete;
    ComponentThread& operator=(const ComponentThread&) = delete;

    // Queues a task; false once the thread is stopping (the task is dropped).
    bool Post(std::function<void()> task);

    // Drops the tasks not yet started and ends the thread after the running one. Waits for the
    // thread unless called on it (a host that lets the last reference go inside a callback):
    // then the thread ends by itself when the callback returns.
    void Stop();

    bool IsCurrent() const;

    // True once every task posted before the call has run; false when the thread stopped
    // first or `timeoutMs` passed.
    bool WaitIdle(unsigned timeoutMs);

private:
    struct Queue {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
    };
    static void Run(std::shared_ptr<Queue> queue, LiveObjectRegistry& registry);

    // Shared with the thread, which may outlive this object when it was stopped from inside.
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
};
