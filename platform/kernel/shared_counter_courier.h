// Changes of event counters that another process shares with this one (events made with
// CreateEventOnDescriptor). The peer chose, and may change at any moment, whether the open file
// it shares blocks, so a set of its full counter or a reset of its empty one could hold the
// thread that makes it for as long as the peer likes. No thread of the program makes such a
// change itself: each is handed to one courier thread, which alone may wait on a peer, and
// even it waits at most kCourierPatienceMs for one change (a timer signal cuts the call short).
// A change cut short found the counter as it was asked to leave it (a set found it full, a
// reset found it empty), so nothing is lost. A change not yet made gives way to a later one of
// the same counter.
#pragma once

#include <memory>

#include "platform/kernel/unique_fd.h"

namespace haldor::kernel {

inline constexpr unsigned kCourierPatienceMs = 50;

enum class CounterChange { kSet, kReset };

// Hands the change to the courier and returns at once; the courier keeps the counter's
// descriptor open until the change is made.
void ChangeSharedCounter(std::shared_ptr<const UniqueFd> counter, CounterChange change);

}  // namespace haldor::kernel
