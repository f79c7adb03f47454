// The time one firing of an event may wait for its sinks' answers. A synchronous event goes to
// every sink in turn, and each sink's client may take a call time-out to answer: without a
// budget, a few clients with many sinks that never answer would hold the UI thread for the sum
// of them. While a budget lives on a thread, every call of the program to a client object made
// on that thread shares one call time-out in all, whichever connection it goes to: the first
// call that waits starts it, and once it is spent the remaining calls wait for nothing (a sink
// still hears of the event). A budget made while another lives on the thread adds nothing.
#pragma once

#include <optional>

#include "platform/base/types.h"

namespace haldor::automation {

class FiringBudget {
public:
    FiringBudget();
    ~FiringBudget();
    FiringBudget(const FiringBudget&) = delete;
    FiringBudget& operator=(const FiringBudget&) = delete;

    // How long a call that would wait `callTimeoutMs` by itself may wait now on this thread:
    // `callTimeoutMs` without a budget, else what is left of it (starting it when it has not).
    static ULONGLONG TimeLeft(DWORD callTimeoutMs);

private:
    bool active_;
    std::optional<ULONGLONG> deadline_;
};

}  // namespace haldor::automation
