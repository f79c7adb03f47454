// Whether a call waits for a lock another thread holds. Test code only.
#pragma once

#include <atomic>
#include <thread>

#include "platform/kernel/critical_section.h"
#include "platform/kernel/critical_section_testing.h"

namespace haldor::kernel::testing {

// Runs `call` on this thread while another thread holds `lock`; the holder lets go as soon as a
// thread queues for the lock or the call has returned. True when the call queued for it: a call
// that never takes the lock returns with the lock still held, and the answer is false. Nothing
// here depends on timing.
template <class Call>
bool CallWaitsForLock(CCritSec& lock, Call call) {
    CRITICAL_SECTION& section = haldor::kernel_testing::SectionOf(lock);
    std::atomic<bool> holding{false};
    std::atomic<bool> returned{false};
    bool waited = false;
    std::thread holder([&] {
        EnterCriticalSection(&section);
        holding = true;
        while (!returned && haldor::kernel_testing::ThreadsWaitingFor(section) == 0) {
            std::this_thread::yield();
        }
        waited = haldor::kernel_testing::ThreadsWaitingFor(section) != 0;
        LeaveCriticalSection(&section);
    });
    while (!holding) {
        std::this_thread::yield();
    }
    call();
    returned = true;
    holder.join();
    return waited;
}

}  // namespace haldor::kernel::testing
