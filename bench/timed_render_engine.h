// A render engine for benchmarks: the stand-in itself, wrapped so that every RenderFrame call is
// noted with the real time it was made and the due time it was given. The benchmark reads when
// the render thread composed each frame, and waits for frames without spinning.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engines/render/render_engine.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace render_bench {

struct FrameCall {
    REFERENCE_TIME called = 0;  // real monotonic time of the call, 100 ns
    REFERENCE_TIME due = 0;     // the due time the render thread gave
};

// The calls of every engine made while it is registered. Keeps at most `capacity` calls after
// the last Restart, so a long run never grows it; the count goes on.
class FrameCallLog {
public:
    explicit FrameCallLog(std::size_t capacity) : m_capacity(capacity) {}

    // The render thread's side: one RenderFrame call with its due time.
    void Note(REFERENCE_TIME due);
    // Forgets the calls kept so far and keeps the next ones.
    void Restart();
    // Blocks until `count` calls were noted since the last Restart.
    void WaitForCalls(std::size_t count);
    // The calls kept since the last Restart, oldest first.
    std::vector<FrameCall> Calls() const;

private:
    const std::size_t m_capacity;
    mutable std::mutex m_lock;
    std::condition_variable m_noted;
    std::size_t m_count = 0;
    std::vector<FrameCall> m_calls;
};

// The real monotonic clock, the one the platform clock reads, in 100-ns units.
REFERENCE_TIME RealMonotonicTime();

// Registers, for the render engine's class id, a factory of stand-in engines whose RenderFrame
// calls go to `log` first. `log` must outlive every engine made.
HRESULT RegisterTimedRenderEngineClass(FrameCallLog& log);

}  // namespace render_bench
