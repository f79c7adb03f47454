// Test hooks of threads.
#pragma once

#include <cstddef>

namespace haldor::kernel_testing {

// Thread routines started by CreateThread that have not returned yet: what a test checks to
// know that an owner stopped every thread it started.
std::size_t ThreadRoutinesRunning();

}  // namespace haldor::kernel_testing
