// The sound server client library's own thread and the lock that every library call and every
// callback runs under. The connection and each stream made on it share it, so it lives until
// the last of them is gone; it is never released on its own thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <pulse/pulseaudio.h>

namespace haldor::devices::sound_server {

class ServerLoop {
public:
    // Starts the library's thread; null when it cannot.
    static std::shared_ptr<ServerLoop> Start();
    ~ServerLoop();
    ServerLoop(const ServerLoop&) = delete;
    ServerLoop& operator=(const ServerLoop&) = delete;

    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(m_loop); }
    void Lock() { pa_threaded_mainloop_lock(m_loop); }
    void Unlock() { pa_threaded_mainloop_unlock(m_loop); }
    // Wakes whoever waits in WaitUntil; callbacks call it when something changed.
    void Signal() { pa_threaded_mainloop_signal(m_loop, 0); }
    // With the lock held: lets the library's thread run until `done` holds or `limit` passes.
    // Whatever makes `done` hold must Signal.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

private:
    explicit ServerLoop(pa_threaded_mainloop* loop) : m_loop(loop) {}

    pa_threaded_mainloop* m_loop;
};

// Holds the library's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(ServerLoop& loop) : m_loop(loop) { m_loop.Lock(); }
    ~LoopLock() { m_loop.Unlock(); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    ServerLoop& m_loop;
};

// How long a call waits for the server to answer.
constexpr std::chrono::milliseconds kServerAnswerLimit{3000};

}  // namespace haldor::devices::sound_server
