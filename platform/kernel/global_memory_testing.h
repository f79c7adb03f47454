// Test hooks of the global memory blocks.
#pragma once

#include <cstddef>

namespace global_memory_testing {

// The blocks allocated and not yet freed, in the whole process: a test that compares the count
// before and after an operation sees whether the operation left a block behind.
std::size_t LiveBlockCount();

}  // namespace global_memory_testing
