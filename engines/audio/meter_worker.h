// The engine's worker: while the engine is switched on it queues each object's meters events
// when they fall due on the platform clock, and announces a queue that became non-empty.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "engines/audio/audio_engine_core.h"
#include "engines/engine_support/live_objects.h"

namespace haldor::audio {

class MeterWorker {
public:
    explicit MeterWorker(std::shared_ptr<AudioEngineCore> core);
    // Stops the thread and waits for it.
    ~MeterWorker();
    MeterWorker(const MeterWorker&) = delete;
    MeterWorker& operator=(const MeterWorker&) = delete;

private:
    void Run();

    std::shared_ptr<AudioEngineCore> m_core;
    HANDLE m_wake;  // auto-reset: the schedule changed, or the worker must end
    std::atomic<bool> m_stopping{false};
    LiveObjectToken m_live;
    std::thread m_thread;
};

}  // namespace haldor::audio
