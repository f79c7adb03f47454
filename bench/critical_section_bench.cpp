// Critical sections under contention, as the program's threads meet them on a small machine:
// more threads than cores taking one lock for short work (render, writer, decoder and browser
// threads on two cores), and a thread that holds a lock nearly all the time (the render thread
// when every frame is late) while another waits for it (the UI thread). Run it pinned to two
// cores, e.g. `taskset -c 0,1 build/bench/bench/critical_section_bench`.
//
// The program's lock (EnterCriticalSection, a std::mutex with an owner and a count of re-entries)
// runs beside two yardsticks: the fair ticket lock it replaced, whose every release woke every
// waiter, and the bare std::mutex.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/critical_section.h"

namespace {

// The program's critical section.
class ProgramLock {
public:
    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

// Threads enter in the order they took their tickets; each release wakes every waiter, and all
// but the next go back to sleep.
class TicketLock {
public:
    void Enter() {
        const std::uint32_t ticket = m_next.fetch_add(1, std::memory_order_relaxed);
        for (std::uint32_t now = m_serving.load(std::memory_order_acquire); now != ticket;
             now = m_serving.load(std::memory_order_acquire)) {
            m_serving.wait(now, std::memory_order_acquire);
        }
    }
    void Leave() {
        m_serving.store(m_serving.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        m_serving.notify_all();
    }

private:
    std::atomic<std::uint32_t> m_next{0};
    std::atomic<std::uint32_t> m_serving{0};
};

// No order among waiters: a release wakes one, and whoever comes first gets in.
class MutexLock {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Work that cannot be optimised away, about `rounds` times a few nanoseconds.
void Work(int rounds) {
    std::uint32_t value = 1;
    for (int i = 0; i < rounds; ++i) {
        value = value * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(value);
    }
}

// Each thread takes the lock for a short change of shared state, then works on its own for a
// while; the figure is lock passes a second over all threads.
template <class Lock>
void BM_ShortWorkUnderOneLock(benchmark::State& state) {
    static Lock lock;
    static std::uint64_t shared[8];
    for (auto _ : state) {
        lock.Enter();
        for (std::uint64_t& word : shared) {
            ++word;
        }
        Work(20);
        lock.Leave();
        Work(200);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_ShortWorkUnderOneLock, ProgramLock)
    ->Threads(2)
    ->Threads(8)
    ->Threads(32)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ShortWorkUnderOneLock, TicketLock)
    ->Threads(2)
    ->Threads(8)
    ->Threads(32)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ShortWorkUnderOneLock, MutexLock)
    ->Threads(2)
    ->Threads(8)
    ->Threads(32)
    ->UseRealTime();

// A holder that leaves the lock only between two long turns, and the benchmark's thread that
// takes it now and then: how long that thread waits, on average and at worst. `others` more
// threads take the lock for short turns meanwhile.
//
// A lock that lets the waiter starve would never end the benchmark: a holder that sees the waiter
// wait longer than the give-up time pauses once after leaving, and that wait counts as starved.
template <class Lock>
void BM_WaitBehindABusyHolder(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kGiveUp = std::chrono::seconds(2);
    Lock lock;
    std::atomic<bool> stop{false};
    std::atomic<Clock::rep> askedAt{0};  // 0 while the waiter does not wait
    const int others = static_cast<int>(state.range(0));
    std::thread holder([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            lock.Enter();
            Work(100000);  // a frame's composition, a few hundred microseconds
            lock.Leave();
            const Clock::rep since = askedAt.load();
            if (since != 0 && Clock::now().time_since_epoch().count() - since >
                                  std::chrono::duration_cast<Clock::duration>(kGiveUp).count()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    std::vector<std::thread> shortTurns;
    for (int i = 0; i < others; ++i) {
        shortTurns.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                lock.Enter();
                Work(20);
                lock.Leave();
                Work(200);
            }
        });
    }
    double total = 0;
    double worst = 0;
    int starved = 0;
    for (auto _ : state) {
        const auto asked = Clock::now();
        askedAt = asked.time_since_epoch().count();
        lock.Enter();
        const auto in = Clock::now();
        askedAt = 0;
        lock.Leave();
        const double waited = std::chrono::duration<double, std::milli>(in - asked).count();
        total += waited;
        worst = std::max(worst, waited);
        starved += in - asked > kGiveUp ? 1 : 0;
        state.SetIterationTime(waited / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    holder.join();
    for (std::thread& thread : shortTurns) {
        thread.join();
    }
    state.counters["mean_wait_ms"] = total / static_cast<double>(state.iterations());
    state.counters["worst_wait_ms"] = worst;
    state.counters["starved"] = starved;
}

BENCHMARK_TEMPLATE(BM_WaitBehindABusyHolder, ProgramLock)
    ->Arg(0)
    ->Arg(6)
    ->Arg(30)
    ->Iterations(100)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_WaitBehindABusyHolder, TicketLock)
    ->Arg(0)
    ->Arg(6)
    ->Arg(30)
    ->Iterations(100)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_WaitBehindABusyHolder, MutexLock)
    ->Arg(0)
    ->Arg(6)
    ->Arg(30)
    ->Iterations(100)
    ->UseManualTime();

}  // namespace
