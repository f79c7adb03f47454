// The thread that runs a graph: it calls the graph's tick whenever the graph wakes it or the
// time the last tick asked for has passed on the platform clock (the manual clock in tests), so
// a running graph advances with the clock and an idle one sleeps without a time limit.
#pragma once

#include <functional>

#include "common/threads/worker_thread.h"

namespace haldor::mediagraph {

class GraphWorker final : private CAMThread2 {
public:
    // `tick` does one round of work and answers how long to wait before the next (INFINITE to
    // wait for a wake). It runs on the worker thread only.
    explicit GraphWorker(std::function<DWORD()> tick);
    // Ends the thread when it still runs.
    ~GraphWorker() override;

    // Starts the thread when there is none, then has it tick at once.
    void Wake();
    // Ends the thread and waits for it; a later Wake starts a new one.
    void Shutdown();
    bool IsRunning() { return CAMThread2::IsRunning(); }

private:
    DWORD ThreadProc() override;

    std::function<DWORD()> m_tick;
    HANDLE m_wake;  // auto reset
};

}  // namespace haldor::mediagraph
