// Replaces the C allocator's entry points of the executable and forwards them to glibc's own,
// counting each allocation on the way. glibc exports its implementations under __libc_ names,
// so the replacement needs no dynamic look-up (which would itself allocate).
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstddef>

// The sanitizers bring allocators of their own, which must stay in place.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define HALDOR_ALLOCATION_COUNTER_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HALDOR_ALLOCATION_COUNTER_OFF 1
#endif

#ifndef HALDOR_ALLOCATION_COUNTER_OFF

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<std::uint64_t> allocationCount{0};

void CountOneAllocation() {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    CountOneAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    CountOneAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    CountOneAllocation();
    return __libc_realloc(block, size);
}

void free(void* block) {
    __libc_free(block);
}

}  // extern "C"

namespace allocation_counter {

bool Counts() {
    return true;
}

std::uint64_t Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}

}  // namespace allocation_counter

#else

namespace allocation_counter {

bool Counts() {
    return false;
}

std::uint64_t Allocations() {
    return 0;
}

}  // namespace allocation_counter

#endif
#undef HALDOR_ALLOCATION_COUNTER_OFF
