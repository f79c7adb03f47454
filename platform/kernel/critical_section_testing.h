// Test hooks of critical sections.
#pragma once

#include <cstddef>

#include "platform/kernel/critical_section.h"

namespace haldor::kernel_testing {

// Threads queued in EnterCriticalSection behind the owner.
std::size_t ThreadsWaitingFor(CRITICAL_SECTION& section);

}  // namespace haldor::kernel_testing
