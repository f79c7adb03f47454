// The figures of a benchmark that processes media as a live program would: realtime_factor
// (media seconds per wall second; above 1 keeps up) and cpu_cores (the cores it kept busy),
// summed over the timed stretches of every iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace haldor::bench {

class RealtimeCounters {
public:
    void Start() {
        m_wallStart = std::chrono::steady_clock::now();
        m_cpuStart = std::clock();
    }
    void Stop() {
        m_cpuSeconds += static_cast<double>(std::clock() - m_cpuStart) / CLOCKS_PER_SEC;
        m_wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    }
    void Report(benchmark::State& state, double mediaSecondsPerIteration) const {
        const double mediaSeconds =
            mediaSecondsPerIteration * static_cast<double>(state.iterations());
        state.counters["realtime_factor"] = mediaSeconds / m_wallSeconds;
        state.counters["cpu_cores"] = m_cpuSeconds / m_wallSeconds;
    }
    // The processor time, in ms, of each of `itemsPerIteration` items (pictures, frames).
    void ReportCpuPerItem(benchmark::State& state, const char* name,
                          double itemsPerIteration) const {
        state.counters[name] =
            m_cpuSeconds * 1000 / (itemsPerIteration * static_cast<double>(state.iterations()));
    }

private:
    std::chrono::steady_clock::time_point m_wallStart;
    std::clock_t m_cpuStart = 0;
    double m_wallSeconds = 0;
    double m_cpuSeconds = 0;
};

}  // namespace haldor::bench
