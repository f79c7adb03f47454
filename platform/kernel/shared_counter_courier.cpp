#include "platform/kernel/shared_counter_courier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace haldor::kernel {
namespace {

// Interrupts the courier's call on a peer's counter; does nothing itself.
void CutShort(int) {}

class Courier {
public:
    void Hand(std::shared_ptr<const UniqueFd> counter, CounterChange change) {
        std::lock_guard lock(lock_);
        if (!started_) {
            // Never joined: at the end of the process it may still wait on a peer.
            std::thread([this] { Run(); }).detach();
            started_ = true;
        }
        const auto [entry, added] = pending_.insert_or_assign(counter.get(), change);
        if (added) {
            order_.push_back(std::move(counter));
        }
        wake_.notify_one();
    }

private:
    // A timer that signals this thread, so that a call on a peer's counter ends in time; false
    // when there is none (the calls then wait as long as the peer makes them).
    bool MakePatienceTimer() {
        struct sigaction action {};
        action.sa_handler = &CutShort;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no restart: the call ends with EINTR
        if (sigaction(SIGRTMIN + kSignalOffset, &action, nullptr) != 0) {
            return false;
        }
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGRTMIN + kSignalOffset;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        return timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    }

    void ArmTimer(bool armed) {
        itimerspec when{};
        if (armed) {
            when.it_value.tv_nsec = static_cast<long>(kCourierPatienceMs) * 1000000;
        }
        timer_settime(timer_, 0, &when, nullptr);
    }

    void Make(const UniqueFd& counter, CounterChange change) {
        // Usually this is enough for the call not to wait; the peer may undo it at any time.
        const int flags = fcntl(counter.get(), F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
            fcntl(counter.get(), F_SETFL, flags | O_NONBLOCK);
        }
        if (hasTimer_) {
            ArmTimer(true);
        }
        std::uint64_t value = 1;
        [[maybe_unused]] const ssize_t done = change == CounterChange::kSet
                                                  ? write(counter.get(), &value, sizeof value)
                                                  : read(counter.get(), &value, sizeof value);
        if (hasTimer_) {
            ArmTimer(false);
        }
    }

    void Run() {
        hasTimer_ = MakePatienceTimer();
        for (;;) {
            std::shared_ptr<const UniqueFd> counter;
            CounterChange change;
            {
                std::unique_lock lock(lock_);
                wake_.wait(lock, [this] { return !order_.empty(); });
                counter = std::move(order_.front());
                order_.pop_front();
                change = pending_[counter.get()];
                pending_.erase(counter.get());
            }
            Make(*counter, change);
        }
    }

    static constexpr int kSignalOffset = 5;

    std::mutex lock_;
    std::condition_variable wake_;
    bool started_ = false;
    // Each counter waiting once, in the order they were first handed over, with the latest
    // change asked of it.
    std::deque<std::shared_ptr<const UniqueFd>> order_;
    std::map<const UniqueFd*, CounterChange> pending_;
    // The courier thread's own.
    timer_t timer_{};
    bool hasTimer_ = false;
};

Courier& TheCourier() {
    // Never destroyed: its thread outlives every static of the process.
    static auto* courier = new Courier();
    return *courier;
}

}  // namespace

void ChangeSharedCounter(std::shared_ptr<const UniqueFd> counter, CounterChange change) {
    TheCourier().Hand(std::move(counter), change);
}

}  // namespace haldor::kernel
