// Real-time limits for tests with threads, whatever clock the process runs on: a wait that
// nobody ends fails the test instead of hanging the run. Test code only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/base/types.h"

namespace haldor::testing {

// Far above what any test needs on an idle machine: a test that moves megabytes under the
// sanitizers takes seconds, and several times that on a machine running other builds.
inline constexpr std::chrono::seconds kRealTimeLimit{60};
// kRealTimeLimit as the platform's waits take it.
inline constexpr DWORD kRealTimeLimitMs =
    static_cast<DWORD>(std::chrono::milliseconds(kRealTimeLimit).count());
// How long a negative check gives a wrong early return to show itself. It bounds nothing: a
// correct test passes however slow the machine is.
inline constexpr std::chrono::milliseconds kEarlyReturnGrace{20};

// Polls `done` every millisecond of real time until it is true or `limit` has passed; answers
// its last value.
template <class Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit = kRealTimeLimit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

namespace watchdog_abort {
inline constexpr int kMaxActions = 8;
inline std::atomic<void (*)()> g_actions[kMaxActions];
}  // namespace watchdog_abort

// Adds `action` to what runs right before a watchdog ends the process: test support that starts
// processes or makes folders adds one, so that an aborted test leaves none of them behind. An
// action added before is not added again.
inline void AddWatchdogAbortAction(void (*action)()) {
    for (std::atomic<void (*)()>& slot : watchdog_abort::g_actions) {
        void (*held)() = nullptr;
        if (slot.compare_exchange_strong(held, action) || held == action) {
            return;
        }
    }
    std::fputs("watchdog: too many abort actions\n", stderr);
    std::abort();
}

// Runs the abort actions, in the order they were added.
inline void RunWatchdogAbortActions() {
    for (std::atomic<void (*)()>& slot : watchdog_abort::g_actions) {
        if (void (*action)() = slot.load()) {
            action();
        }
    }
}

// Ends the process with a message when it is still alive after `limit` of real time, after the
// abort actions.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limit = kRealTimeLimit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, limit, [this] { return dismissed_; })) {
                  std::fputs("watchdog: the test blocked past its real-time limit\n", stderr);
                  RunWatchdogAbortActions();
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            dismissed_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool dismissed_ = false;
    std::thread thread_;  // last, so it starts after the members it reads
};

}  // namespace haldor::testing
