#include "engines/companions/callback_thread.h"

#include "platform/kernel/threads.h"

namespace haldor::companions {

CallbackThread::CallbackThread() : m_thread([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CallbackThread::Post(std::function<void()> call) {
    {
        std::lock_guard lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    m_changed.notify_all();
}

bool CallbackThread::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, limit, [this] { return m_calls.empty() && !m_running; });
}

DWORD CallbackThread::ThreadId() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_threadId != 0; });
    return m_threadId;
}

void CallbackThread::Run() {
    std::unique_lock lock(m_lock);
    m_threadId = GetCurrentThreadId();
    m_changed.notify_all();
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_calls.empty(); });
        if (m_stopping) {
            return;
        }
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        m_running = true;
        lock.unlock();
        call();
        call = nullptr;  // what the call holds is released outside the lock too
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

}  // namespace haldor::companions
