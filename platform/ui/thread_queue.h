// One thread's message queue: posted messages, sends from other threads, the quit mark,
// timers and windows waiting to be painted. Internal to the window facility.
//
// The input descriptor is an eventfd that becomes readable when something arrives after the
// owning thread prepared to block, so a poll over it (with kernel objects beside it) wakes for
// new messages. It is written only then: arrivals while the owner is busy, or spinning briefly
// before it blocks (HasArrivals), cost no system call.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

namespace haldor::ui {

class ThreadQueue;

// A message sent from another thread, shared by the sender and the receiving queue.
struct SentMessage {
    enum State : int { kWaiting, kStarted, kDone, kCancelled };
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // When set, the receiving thread runs this instead of a window procedure (a hook call).
    std::function<LRESULT()> call;
    std::shared_ptr<ThreadQueue> sender;  // null when nobody waits for the result
    std::atomic<int> state{kWaiting};
    LRESULT result = 0;
};

struct MessageFilter {
    HWND hwnd = nullptr;
    UINT min = 0;
    UINT max = 0;
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD threadId);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD ThreadId() const { return threadId_; }
    int InputFd() const { return inputFd_; }

    // From any thread. Post answers ERROR_* (0 on success).
    DWORD Post(const MSG& msg);
    bool PushSent(std::shared_ptr<SentMessage> sent);
    // Queues an injected input message; `kind` is its QS_KEY or QS_MOUSE* bit.
    DWORD PostInput(const MSG& msg, DWORD kind);
    // Wakes the owning thread without adding anything (a reply to its send arrived).
    void Wake();
    // Stops taking messages: the thread is ending. Waiting senders get result 0.
    void Close();

    // From the owning thread only.
    void PostQuit(int exitCode);
    std::shared_ptr<SentMessage> TakeSent();
    // The next message in retrieval order that passes the filter, sends excepted.
    bool Retrieve(MSG* msg, const MessageFilter& filter, bool remove);
    // Removes a posted or input message an earlier Retrieve left in place.
    void Discard(const MSG& msg);
    // Clears the input descriptor and answers whether anything arrived meanwhile; call before
    // blocking on InputFd(), and look at the queue again when it answers true. Answering false,
    // it arms the descriptor: the next arrival makes it readable.
    bool PrepareToBlock();
    // Whether anything arrived since the last PrepareToBlock; without taking the lock, for a
    // brief spin before blocking.
    bool HasArrivals() const { return signalled_.load(std::memory_order_acquire); }
    // QS_* bits: high word what waits, low word what arrived since the queue was last looked at.
    DWORD Status();
    void MarkLookedAt();
    // The earliest tick after `now` at which a timer becomes due; ~0 when there is none. Timers
    // already due are left out: they wait for a retrieval whose filter takes them.
    ULONGLONG NextTimerDue(ULONGLONG now);
    void SetPaintNeeded(HWND hwnd, bool needed);
    // Drops the posted messages, timers and paint mark of a destroyed window.
    void PurgeWindow(HWND hwnd);

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    bool IsTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc);

    // What GetMessageTime and GetMessagePos answer; owning thread only.
    MSG lastMessage{};
    int sendDepth = 0;
    // The termination-signal descriptor this thread watches (termination_signals.h), or -1,
    // and the window its signals close.
    int signalFd = -1;
    HWND signalWindow = nullptr;

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT period;
        ULONGLONG due;
        TIMERPROC proc;
    };

    bool Matches(const MSG& msg, const MessageFilter& filter) const;
    void SignalLocked(DWORD bits);

    const DWORD threadId_;
    int inputFd_;
    std::mutex mutex_;
    // Written under the lock; read without it by HasArrivals.
    std::atomic<bool> signalled_{false};
    bool armed_ = false;    // the owner may be blocked on the descriptor
    bool written_ = false;  // the descriptor holds a count to drain
    bool closed_ = false;
    DWORD newBits_ = 0;
    std::deque<MSG> posted_;
    std::deque<std::pair<MSG, DWORD>> input_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    bool quit_ = false;
    int quitCode_ = 0;
    std::vector<Timer> timers_;
    UINT_PTR nextThreadTimerId_ = 1;
    ULONGLONG lookedAtTick_ = 0;
    std::vector<HWND> needPaint_;
};

// The calling thread's queue, made on first use.
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueShared();
// The queue of a thread of this process, made for it when the thread is alive but has not used
// one yet; null for any other id.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);

}  // namespace haldor::ui
