// For tests of code that takes an eventfd another process passed: a fresh eventfd, and how many
// times it was signalled since it was last read. Test code only.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/kernel/unique_fd.h"

namespace haldor::kernel::testing {

inline UniqueFd MakeEventfd() {
    return UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

inline UniqueFd Duplicate(const UniqueFd& fd) {
    return UniqueFd(dup(fd.get()));
}

// The signals counted since the last read (each SetEvent adds one), and the count reset.
inline std::uint64_t TakeSignalCount(const UniqueFd& fd) {
    std::uint64_t count = 0;
    return read(fd.get(), &count, sizeof count) == sizeof count ? count : 0;
}

}  // namespace haldor::kernel::testing
