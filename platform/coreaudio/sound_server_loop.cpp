#include "platform/coreaudio/sound_server_loop.h"

#include <pulse/timeval.h>

namespace haldor::devices::sound_server {

std::shared_ptr<ServerLoop> ServerLoop::Start() {
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (loop == nullptr) {
        return nullptr;
    }
    if (pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    return std::shared_ptr<ServerLoop>(new ServerLoop(loop));
}

ServerLoop::~ServerLoop() {
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

bool ServerLoop::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) {
        return true;
    }
    // A timer on the library's thread wakes the wait at the limit, however quiet the server is.
    struct Deadline {
        ServerLoop* loop;
        bool passed = false;
    } deadline{this};
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(limit.count()) * 1000);
    pa_time_event* timer = Api()->time_new(
        Api(), &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* reached = static_cast<Deadline*>(data);
            reached->passed = true;
            reached->loop->Signal();
        },
        &deadline);
    bool held = false;
    while (!(held = done()) && !deadline.passed) {
        pa_threaded_mainloop_wait(m_loop);
    }
    Api()->time_free(timer);
    return held;
}

}  // namespace haldor::devices::sound_server
