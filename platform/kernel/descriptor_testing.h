// For tests of code that takes descriptors another process passed: a fresh eventfd, how many
// times it was signalled since it was last read, and a descriptor of another kind. Test code
// only.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/kernel/unique_fd.h"

namespace haldor::kernel::testing {

inline UniqueFd MakeEventfd() {
    return UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

// The read end of a new pipe (its write end is closed): a descriptor that is no eventfd.
inline UniqueFd MakePipeReadEnd() {
    int ends[2];
    if (pipe(ends) != 0) {
        return UniqueFd();
    }
    close(ends[1]);
    return UniqueFd(ends[0]);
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
