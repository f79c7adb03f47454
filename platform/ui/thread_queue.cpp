#include "platform/ui/thread_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/kernel/threads.h"
#include "platform/ui/hook_chain.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

namespace haldor::ui {
namespace {

struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
    static auto* registry = new QueueRegistry;  // never destroyed: threads end after main
    return *registry;
}

bool IsThreadOfThisProcess(DWORD threadId) {
    std::string task = "/proc/self/task/" + std::to_string(threadId);
    return threadId != 0 && access(task.c_str(), F_OK) == 0;
}

std::shared_ptr<ThreadQueue> RegisteredQueue(DWORD threadId) {
    QueueRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto& slot = registry.queues[threadId];
    if (!slot) {
        slot = std::make_shared<ThreadQueue>(threadId);
    }
    return slot;
}

// The windows of an ending thread go without messages: their procedures may rely on state of
// the thread that is already gone.
void ForgetWindowsOfThread(DWORD threadId) {
    auto lock = LockWindows();
    std::vector<HWND> owned;
    for (HWND hwnd : TopLevelWindowsLocked()) {
        if (Window* window = FindWindowLocked(hwnd); window && window->threadId == threadId) {
            owned.push_back(hwnd);
        }
    }
    std::vector<HWND> pending = owned;
    while (!pending.empty()) {
        HWND hwnd = pending.back();
        pending.pop_back();
        if (Window* window = FindWindowLocked(hwnd)) {
            pending.insert(pending.end(), window->children.begin(), window->children.end());
            RemoveWindowLocked(hwnd);
            ForgetInputWindow(hwnd);
        }
    }
}

struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) {
            return;
        }
        DWORD threadId = queue->ThreadId();
        queue->Close();
        ForgetHooksOfThread(threadId);
        ForgetWinEventHooksOfThread(threadId);
        ForgetWindowsOfThread(threadId);
        QueueRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.queues.erase(threadId);
    }
};

thread_local QueueHolder currentHolder;

}  // namespace

ThreadQueue::ThreadQueue(DWORD threadId)
    : threadId_(threadId), inputFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (inputFd_ < 0) {
        throw std::bad_alloc();
    }
}

ThreadQueue::~ThreadQueue() {
    close(inputFd_);
    if (signalFd >= 0) {
        close(signalFd);
    }
}

void ThreadQueue::SignalLocked(DWORD bits) {
    newBits_ |= bits;
    if (signalled_.load(std::memory_order_relaxed)) {
        return;
    }
    signalled_.store(true, std::memory_order_release);
    if (armed_) {
        armed_ = false;
        written_ = true;
        std::uint64_t one = 1;
        (void)!write(inputFd_, &one, sizeof one);
    }
}

DWORD ThreadQueue::Post(const MSG& msg) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return ERROR_INVALID_THREAD_ID;
    }
    if (posted_.size() >= kPostedMessageLimit) {
        return ERROR_NOT_ENOUGH_QUOTA;
    }
    posted_.push_back(msg);
    SignalLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return ERROR_SUCCESS;
}

DWORD ThreadQueue::PostInput(const MSG& msg, DWORD kind) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return ERROR_INVALID_THREAD_ID;
    }
    if (input_.size() >= kPostedMessageLimit) {
        return ERROR_NOT_ENOUGH_QUOTA;
    }
    input_.emplace_back(msg, kind);
    SignalLocked(kind);
    return ERROR_SUCCESS;
}

bool ThreadQueue::PushSent(std::shared_ptr<SentMessage> sent) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return false;
    }
    sent_.push_back(std::move(sent));
    SignalLocked(QS_SENDMESSAGE);
    return true;
}

void ThreadQueue::Wake() {
    std::lock_guard lock(mutex_);
    SignalLocked(0);
}

void ThreadQueue::Close() {
    std::deque<std::shared_ptr<SentMessage>> abandoned;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        abandoned.swap(sent_);
        posted_.clear();
        input_.clear();
        timers_.clear();
    }
    for (auto& sent : abandoned) {
        int waiting = SentMessage::kWaiting;
        if (sent->state.compare_exchange_strong(waiting, SentMessage::kDone) && sent->sender) {
            sent->sender->Wake();
        }
    }
}

void ThreadQueue::PostQuit(int exitCode) {
    std::lock_guard lock(mutex_);
    quit_ = true;
    quitCode_ = exitCode;
    SignalLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

std::shared_ptr<SentMessage> ThreadQueue::TakeSent() {
    std::lock_guard lock(mutex_);
    while (!sent_.empty()) {
        auto sent = std::move(sent_.front());
        sent_.pop_front();
        int waiting = SentMessage::kWaiting;
        if (sent->state.compare_exchange_strong(waiting, SentMessage::kStarted)) {
            return sent;
        }
        // The sender gave up before the message was started: drop it.
    }
    return nullptr;
}

bool ThreadQueue::Matches(const MSG& msg, const MessageFilter& filter) const {
    if (filter.min != 0 || filter.max != 0) {
        if (msg.message < filter.min || msg.message > filter.max) {
            return false;
        }
    }
    if (filter.hwnd == nullptr) {
        return true;
    }
    if (filter.hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        return msg.hwnd == nullptr;
    }
    return msg.hwnd == filter.hwnd || IsChild(filter.hwnd, msg.hwnd);
}

bool ThreadQueue::Retrieve(MSG* msg, const MessageFilter& filter, bool remove) {
    std::lock_guard lock(mutex_);
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (Matches(*it, filter)) {
            *msg = *it;
            if (remove) {
                posted_.erase(it);
            }
            return true;
        }
    }
    ULONGLONG now = GetTickCount64();
    auto stamp = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        *msg = MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(now), {}};
    };
    // A quit mark is answered whatever the filter, once no posted message is left for it.
    if (quit_) {
        stamp(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0);
        if (remove) {
            quit_ = false;
        }
        return true;
    }
    for (auto it = input_.begin(); it != input_.end(); ++it) {
        if (Matches(it->first, filter)) {
            *msg = it->first;
            if (remove) {
                input_.erase(it);
            }
            return true;
        }
    }
    for (HWND hwnd : needPaint_) {
        stamp(hwnd, WM_PAINT, 0, 0);
        if (Matches(*msg, filter)) {
            return true;  // stays until the window is validated
        }
    }
    Timer* due = nullptr;
    for (Timer& timer : timers_) {
        MSG candidate{timer.hwnd, WM_TIMER, timer.id, 0, 0, {}};
        if (timer.due <= now && Matches(candidate, filter) && (!due || timer.due < due->due)) {
            due = &timer;
        }
    }
    if (due) {
        stamp(due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
        if (remove) {
            due->due = now + due->period;
        }
        return true;
    }
    return false;
}

void ThreadQueue::Discard(const MSG& msg) {
    auto same = [&msg](const MSG& queued) {
        return queued.hwnd == msg.hwnd && queued.message == msg.message &&
               queued.wParam == msg.wParam && queued.lParam == msg.lParam &&
               queued.time == msg.time;
    };
    std::lock_guard lock(mutex_);
    if (auto found = std::find_if(posted_.begin(), posted_.end(), same); found != posted_.end()) {
        posted_.erase(found);
        return;
    }
    auto found = std::find_if(input_.begin(), input_.end(),
                              [&same](const auto& entry) { return same(entry.first); });
    if (found != input_.end()) {
        input_.erase(found);
    }
}

bool ThreadQueue::PrepareToBlock() {
    std::lock_guard lock(mutex_);
    if (!signalled_.load(std::memory_order_relaxed)) {
        armed_ = true;
        return false;
    }
    if (written_) {
        std::uint64_t count = 0;
        (void)!read(inputFd_, &count, sizeof count);
        written_ = false;
    }
    signalled_.store(false, std::memory_order_relaxed);
    return true;
}

DWORD ThreadQueue::Status() {
    std::lock_guard lock(mutex_);
    ULONGLONG now = GetTickCount64();
    DWORD waiting = 0;
    if (!posted_.empty() || quit_) {
        waiting |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    if (!sent_.empty()) {
        waiting |= QS_SENDMESSAGE;
    }
    for (const auto& entry : input_) {
        waiting |= entry.second;
    }
    if (!needPaint_.empty()) {
        waiting |= QS_PAINT;
    }
    DWORD fresh = newBits_;
    for (const Timer& timer : timers_) {
        if (timer.due <= now) {
            waiting |= QS_TIMER;
            if (timer.due > lookedAtTick_) {
                fresh |= QS_TIMER;
            }
        }
    }
    return (waiting << 16) | (fresh & waiting);
}

void ThreadQueue::MarkLookedAt() {
    std::lock_guard lock(mutex_);
    newBits_ = 0;
    lookedAtTick_ = GetTickCount64();
}

ULONGLONG ThreadQueue::NextTimerDue(ULONGLONG now) {
    std::lock_guard lock(mutex_);
    ULONGLONG next = ~0ULL;
    for (const Timer& timer : timers_) {
        if (timer.due > now) {
            next = std::min(next, timer.due);
        }
    }
    return next;
}

void ThreadQueue::SetPaintNeeded(HWND hwnd, bool needed) {
    std::lock_guard lock(mutex_);
    auto found = std::find(needPaint_.begin(), needPaint_.end(), hwnd);
    if (needed && found == needPaint_.end()) {
        needPaint_.push_back(hwnd);
        SignalLocked(QS_PAINT);
    } else if (!needed && found != needPaint_.end()) {
        needPaint_.erase(found);
    }
}

void ThreadQueue::PurgeWindow(HWND hwnd) {
    std::lock_guard lock(mutex_);
    std::erase_if(posted_, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
    std::erase_if(input_, [hwnd](const auto& entry) { return entry.first.hwnd == hwnd; });
    std::erase_if(timers_, [hwnd](const Timer& timer) { return timer.hwnd == hwnd; });
    std::erase(needPaint_, hwnd);
}

UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::lock_guard lock(mutex_);
    if (hwnd == nullptr) {
        // Thread timers get an id of their own unless an existing thread timer is named.
        bool exists = std::any_of(timers_.begin(), timers_.end(), [id](const Timer& timer) {
            return timer.hwnd == nullptr && timer.id == id;
        });
        if (id == 0 || !exists) {
            id = nextThreadTimerId_++;
        }
    }
    ULONGLONG due = GetTickCount64() + elapseMs;
    for (Timer& timer : timers_) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer = Timer{hwnd, id, elapseMs, due, proc};
            return id;
        }
    }
    timers_.push_back(Timer{hwnd, id, elapseMs, due, proc});
    return id;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(mutex_);
    return std::erase_if(timers_, [&](const Timer& timer) {
               return timer.hwnd == hwnd && timer.id == id;
           }) > 0;
}

bool ThreadQueue::IsTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc) {
    std::lock_guard lock(mutex_);
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return timer.hwnd == hwnd && timer.id == id && reinterpret_cast<LPARAM>(timer.proc) == proc;
    });
}

ThreadQueue& CurrentQueue() {
    if (!currentHolder.queue) {
        currentHolder.queue = RegisteredQueue(GetCurrentThreadId());
    }
    return *currentHolder.queue;
}

std::shared_ptr<ThreadQueue> CurrentQueueShared() {
    CurrentQueue();
    return currentHolder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
    if (threadId == GetCurrentThreadId()) {
        return CurrentQueueShared();
    }
    if (!IsThreadOfThisProcess(threadId)) {
        return nullptr;
    }
    return RegisteredQueue(threadId);
}

}  // namespace haldor::ui
