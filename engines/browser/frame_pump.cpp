#include "engines/browser/frame_pump.h"

#include <algorithm>

#include "platform/clock/clock.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace {

// When frame `index` of a run at `rate` falls due, in milliseconds after the run's start.
ULONGLONG DueOffsetMs(ULONGLONG index, UINT rate) {
    return (index * 1000 + rate - 1) / rate;
}

}  // namespace

FramePump::FramePump(LiveObjectRegistry& registry, std::function<void()> due)
    : due_(std::move(due)),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      live_(registry, this, "browser frame pump"),
      thread_([this] { Loop(); }) {}

FramePump::~FramePump() {
    Stop();
    CloseHandle(wake_);
}

void FramePump::Run(UINT rate) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        rate_ = rate;
        restart_ = true;
    }
    SetEvent(wake_);
}

void FramePump::Pause() {
    Run(0);
}

void FramePump::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    SetEvent(wake_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FramePump::Loop() {
    ULONGLONG runStartMs = 0;
    ULONGLONG framesDone = 0;
    for (;;) {
        DWORD timeout = INFINITE;
        bool frameDue = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (stopping_) {
                return;
            }
            const ULONGLONG now = GetTickCount64();
            if (restart_) {
                restart_ = false;
                runStartMs = now;
                framesDone = 0;
            }
            if (rate_ != 0) {
                const ULONGLONG reached = (now - runStartMs) * rate_ / 1000;
                if (reached > framesDone) {
                    framesDone = reached;
                    frameDue = true;
                }
                const ULONGLONG nextMs = runStartMs + DueOffsetMs(framesDone + 1, rate_);
                timeout = static_cast<DWORD>(std::min<ULONGLONG>(nextMs - now, INFINITE - 1));
            }
        }
        if (frameDue) {
            due_();
        }
        WaitForSingleObject(wake_, timeout);
    }
}
