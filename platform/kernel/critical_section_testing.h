// Test hooks of critical sections.
#pragma once

#include <cstddef>

#include "platform/kernel/critical_section.h"

namespace haldor::kernel_testing {

// Threads queued in EnterCriticalSection behind the owner.
std::size_t ThreadsWaitingFor(CRITICAL_SECTION& section);

// The section a CCritSec wraps, so that tests can ask the questions above of an object's lock.
CRITICAL_SECTION& SectionOf(CCritSec& lock);

}  // namespace haldor::kernel_testing
