#include "platform/ui/message_pump.h"

#include <poll.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/clock/timed_wait.h"
#include "platform/kernel/descriptor_wait.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/ui/window_table.h"

namespace haldor::ui {

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = nullptr;
    {
        auto lock = LockWindows();
        Window* window = FindWindowLocked(hwnd);
        if (!window || window->threadId != GetCurrentThreadId()) {
            return 0;
        }
        procedure = window->procedure;
    }
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

void HandleSentMessages(ThreadQueue& queue) {
    while (auto sent = queue.TakeSent()) {
        queue.sendDepth++;
        LRESULT result =
            sent->call ? sent->call()
                       : CallWindowProcedure(sent->hwnd, sent->message, sent->wParam, sent->lParam);
        queue.sendDepth--;
        sent->result = result;
        sent->state.store(SentMessage::kDone, std::memory_order_release);
        if (sent->sender) {
            sent->sender->Wake();
        }
    }
}

namespace {

// The wait of GetMessageW and of a sender awaiting its reply: one poll on the queue alone, the
// cheapest sleep there is on the path every cross-thread send takes.
DWORD PollQueue(ThreadQueue& queue, DWORD timeout) {
    TimedWait timer(timeout);
    if (timer.Expired()) {
        return WAIT_TIMEOUT;
    }
    pollfd fds[3] = {{queue.InputFd(), POLLIN, 0}};
    nfds_t used = 1;
    if (queue.signalFd >= 0) {
        fds[used++] = {queue.signalFd, POLLIN, 0};
    }
    const nfds_t wakeSlot = used;
    if (timer.WakeFd() >= 0) {
        fds[used++] = {timer.WakeFd(), POLLIN, 0};
    }
    if (poll(fds, used, timer.PollTimeoutMs()) < 0 && errno != EINTR) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (wakeSlot < used && fds[wakeSlot].revents != 0) {
        timer.ConsumeWake();
    }
    bool ready = fds[0].revents != 0 || (queue.signalFd >= 0 && fds[1].revents != 0);
    return ready ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// Long enough to cover a send's round trip on a busy machine, short enough that a thread going
// idle wastes little.
constexpr std::int64_t kSpinBudgetNs = 30'000;
// Rounds between two looks at the clock.
constexpr unsigned kRoundsPerClockRead = 32;
// Rounds that only pause the processor before spinning turns to yielding it.
constexpr unsigned kPausingRounds = 64;

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

bool CanSpin() {
    static const bool several = std::thread::hardware_concurrency() > 1;
    return several;
}

}  // namespace

BriefSpin::BriefSpin() : deadline_(CanSpin() ? SteadyNanoseconds() + kSpinBudgetNs : 0) {}

bool BriefSpin::Continue() {
    if (deadline_ == 0) {
        return false;
    }
    if (++rounds_ % kRoundsPerClockRead == 0 && SteadyNanoseconds() >= deadline_) {
        deadline_ = 0;
        return false;
    }
    // Past the first rounds, give the processor away each time: on a busy machine the thread
    // being waited for may need this very processor to answer.
    if (rounds_ > kPausingRounds) {
        std::this_thread::yield();
    } else {
        CpuRelax();
    }
    return true;
}

void ServeIncoming(ThreadQueue& queue) {
    HandleSentMessages(queue);
    HandleTerminationSignals(queue);
}

SendOutcome SendToQueue(ThreadQueue& target, const std::shared_ptr<SentMessage>& sent,
                        bool serveSends, ULONGLONG deadline) {
    ThreadQueue& own = CurrentQueue();
    sent->sender = CurrentQueueShared();
    if (!target.PushSent(sent)) {
        return SendOutcome::kReceiverGone;
    }
    for (;;) {
        if (serveSends) {
            ServeIncoming(own);
        }
        auto answered = [&sent] {
            return sent->state.load(std::memory_order_acquire) == SentMessage::kDone;
        };
        if (answered()) {
            return SendOutcome::kAnswered;
        }
        SpinUntil(own, answered);
        if (answered() || own.PrepareToBlock()) {
            continue;
        }
        DWORD result = BlockOnQueue(own, 0, nullptr, FALSE, deadline);
        if (result == WAIT_FAILED) {
            return SendOutcome::kTimedOut;
        }
        if (result == WAIT_TIMEOUT && GetTickCount64() >= deadline) {
            int waiting = SentMessage::kWaiting;
            if (sent->state.compare_exchange_strong(waiting, SentMessage::kCancelled) ||
                waiting != SentMessage::kDone) {
                return SendOutcome::kTimedOut;
            }
            return SendOutcome::kAnswered;
        }
    }
}

ULONGLONG DeadlineAfter(DWORD milliseconds) {
    return milliseconds == INFINITE ? ~0ULL : GetTickCount64() + milliseconds;
}

DWORD BlockOnQueue(ThreadQueue& queue, DWORD count, const HANDLE* handles, BOOL waitAll,
                   ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    ULONGLONG until = std::min(deadline, queue.NextTimerDue(now));
    DWORD timeout = INFINITE;
    if (until != ~0ULL) {
        timeout =
            static_cast<DWORD>(std::min<ULONGLONG>(until > now ? until - now : 0, INFINITE - 1));
    }
    if (count == 0) {
        return PollQueue(queue, timeout);
    }
    kernel::WaitDescriptor inputs[2] = {{queue.InputFd(), POLLIN}, {queue.signalFd, POLLIN}};
    DWORD result = kernel::WaitForObjectsAndDescriptors(count, handles, waitAll, timeout, inputs,
                                                        queue.signalFd >= 0 ? 2 : 1);
    // Either descriptor means "look at the queue".
    return result == WAIT_OBJECT_0 + count + 1 ? WAIT_OBJECT_0 + count : result;
}

}  // namespace haldor::ui
