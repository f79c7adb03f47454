// Bytes read from a file, in room that is not cleared as it grows: a whole-file read overwrites
// all of it at once, so clearing a large file's room first would only cost a pass over it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace haldor::files {

// std::allocator, except that an element made without a value is left uninitialised.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using ReadBytes = std::vector<char, UninitialisedAllocator<char>>;

}  // namespace haldor::files
