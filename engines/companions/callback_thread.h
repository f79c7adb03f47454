// A companion's own thread, which runs the calls it makes to host callbacks in the order they
// were queued, so the host sees them arrive on a thread that is not its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/base/types.h"

namespace haldor::companions {

class CallbackThread {
public:
    CallbackThread();
    // Ends the thread; calls still queued are dropped.
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    void Post(std::function<void()> call);
    // Waits (in real time, at most `limit`) until every call queued so far has run.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    // The platform thread id of the thread.
    DWORD ThreadId();

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
    bool m_running = false;  // a call is being made
    bool m_stopping = false;
    DWORD m_threadId = 0;
    std::thread m_thread;  // last, so it starts after the members it reads
};

}  // namespace haldor::companions
