// Counts the heap allocations of the whole process: every malloc, calloc and realloc,
// whichever thread makes it (operator new and the containers reach malloc). A benchmark linking
// allocation_counter.cpp reads the count before and after the work it measures. In a sanitizer
// build the sanitizer's allocator stays and nothing is counted.
#pragma once

#include <cstdint>

namespace allocation_counter {

// False when this build counts nothing.
bool Counts();
std::uint64_t Allocations();

}  // namespace allocation_counter
