// Pieces shared by the retrieving calls, sends and message waits. Internal to the window
// facility.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ui/thread_queue.h"

namespace haldor::ui {

// Calls the procedure of a live window of the calling thread; 0 for anything else, so a
// destroyed window's procedure is never reached.
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handles every message other threads have sent to the calling thread.
void HandleSentMessages(ThreadQueue& queue);
// Turns the termination signals that arrived into messages (termination_signals.h).
void HandleTerminationSignals(ThreadQueue& queue);
// What a thread serves whenever it looks at its queue or wakes in a wait: sends from other
// threads, then termination signals.
void ServeIncoming(ThreadQueue& queue);

// A few microseconds of busy waiting before a thread blocks on its queue. A cross-thread send
// is usually answered within that time, and spinning through it saves the sleep, the wake-up and
// the descriptor writes on both sides. There is no spinning on a single processor, where it could
// only delay the thread being waited for.
class BriefSpin {
public:
    BriefSpin();
    // Pauses once; false once the budget is spent.
    bool Continue();

private:
    std::int64_t deadline_ = 0;  // steady-clock nanoseconds; 0 when there is no budget
    unsigned rounds_ = 0;
};

// Spins briefly until `ready` answers true or something arrives in `queue`; answers whether
// either happened. The arrival stays marked: PrepareToBlock still has to take it.
template <class Ready>
bool SpinUntil(const ThreadQueue& queue, Ready ready) {
    for (BriefSpin spin; spin.Continue();) {
        if (ready() || queue.HasArrivals()) {
            return true;
        }
    }
    return false;
}

enum class SendOutcome { kAnswered, kReceiverGone, kTimedOut };

// Hands `sent` to another thread's queue and waits for its result, serving the sends aimed at
// the calling thread meanwhile when `serveSends`. On time-out a message the receiver has not
// started is dropped; one it has started finishes on its own.
SendOutcome SendToQueue(ThreadQueue& target, const std::shared_ptr<SentMessage>& sent,
                        bool serveSends, ULONGLONG deadline);

// A deadline on the platform clock; ~0 for none.
ULONGLONG DeadlineAfter(DWORD milliseconds);

// Blocks until one of `handles` can be taken (all of them with `waitAll`), the queue's input
// descriptor (or its termination-signal descriptor) is readable, the next timer of the queue is due
// or `deadline` passes. Answers as WaitForObjectsAndDescriptors, with WAIT_OBJECT_0 + count for the
// queue; WAIT_TIMEOUT also when a timer became due.
DWORD BlockOnQueue(ThreadQueue& queue, DWORD count, const HANDLE* handles, BOOL waitAll,
                   ULONGLONG deadline);

}  // namespace haldor::ui
