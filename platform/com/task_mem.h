// The task allocator: memory that one component allocates and another frees.
#pragma once

#include <memory>

#include "platform/base/types.h"

// Null when out of memory. A zero size still gives a distinct block.
void* CoTaskMemAlloc(SIZE_T size);
// Null block: as CoTaskMemAlloc. Zero size: frees the block and gives null. Out of memory: null,
// with the old block left as it was.
void* CoTaskMemRealloc(void* block, SIZE_T size);
// A null block is allowed.
void CoTaskMemFree(void* block);

// A block of task memory owned alone, freed with CoTaskMemFree when it goes.
struct TaskMemFree {
    void operator()(void* block) const { CoTaskMemFree(block); }
};
using TaskMemBlock = std::unique_ptr<BYTE, TaskMemFree>;
