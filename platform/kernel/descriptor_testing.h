// For tests of code that takes descriptors another process passed: a fresh eventfd, how many
// times it was signalled since it was last read, and a descriptor of another kind. Test code
// only.
#pragma once

#include <poll.h>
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

// The same once a signal came: a set of an event over a passed descriptor is made a moment
// later by the courier of shared counters (shared_counter_courier.h). 0 when none came within
// the real-time limit of tests.
inline std::uint64_t AwaitSignalCount(const UniqueFd& fd) {
    pollfd readable{fd.get(), POLLIN, 0};
    poll(&readable, 1, 20000);
    return TakeSignalCount(fd);
}

}  // namespace haldor::kernel::testing
