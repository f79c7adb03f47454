// A hint to the processor to bring an object's memory into the cache ahead of its use. Loops over
// large objects that lie apart in memory (a scene's items, say) fetch the next object while they
// work on the current one, so that they wait on memory once rather than for every object. A
// prefetch never faults and changes nothing but timing.
#pragma once

#include <cstddef>

namespace haldor {

inline constexpr std::size_t kCacheLineBytes = 64;

// Every cache line of `*object`, for writing (as clearing or destroying it does).
template <class Object>
void PrefetchForWrite(const Object* object) {
    const char* const bytes = reinterpret_cast<const char*>(object);
    for (std::size_t at = 0; at < sizeof(Object); at += kCacheLineBytes) {
        __builtin_prefetch(bytes + at, 1);
    }
}

}  // namespace haldor
