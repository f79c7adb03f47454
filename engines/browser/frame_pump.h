// Paces a windowless browser's frames on the platform clock: frame k of a run falls due k/rate
// seconds after the run started. A late pump skips the frames it missed, as a real compositor
// does, rather than painting a burst of stale ones.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "engines/engine_support/live_objects.h"
#include "platform/base/types.h"

class FramePump {
public:
    // `due` runs on the pump's thread each time a frame falls due; it must not block. The pump
    // starts stopped and counts as a live object of `registry` while its thread runs.
    FramePump(LiveObjectRegistry& registry, std::function<void()> due);
    // Stop().
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    // Frames a second while running; a new rate or a restart starts a new run from now.
    void Run(UINT rate);
    // No frames until the next Run. The thread then waits without a deadline.
    void Pause();
    // Ends the thread and waits for it.
    void Stop();

private:
    void Loop();

    std::function<void()> due_;
    HANDLE wake_;  // auto-reset: the schedule changed, or the pump must end
    LiveObjectToken live_;

    std::mutex lock_;  // guards what follows
    UINT rate_ = 0;    // 0: paused
    bool restart_ = false;
    bool stopping_ = false;

    std::thread thread_;
};
