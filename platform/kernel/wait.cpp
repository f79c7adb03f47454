#include "platform/kernel/wait.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/base/hresult.h"
#include "platform/clock/timed_wait.h"
#include "platform/kernel/descriptor_wait.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::kernel {
namespace {

using Objects = std::array<std::shared_ptr<WaitableObject>, MAXIMUM_WAIT_OBJECTS>;

DWORD Fail(DWORD error) {
    SetLastError(error);
    return WAIT_FAILED;
}

std::optional<DWORD> Answer(AcquireResult result, DWORD index) {
    switch (result) {
        case AcquireResult::kAcquired:
            return WAIT_OBJECT_0 + index;
        case AcquireResult::kAcquiredAbandoned:
            return WAIT_ABANDONED_0 + index;
        case AcquireResult::kNotSignalled:
            break;
    }
    return std::nullopt;
}

// Wait-any: takes the first object, in index order, that is signalled. Every object is asked,
// under one signal lock, whichever descriptors woke the wait: a descriptor is read at its own
// moment, so a thread that sets an event and then ends can look ended with its event clear;
// asked under the lock, the answer is one moment's and the event wins.
std::optional<DWORD> TryAny(const Objects& objects, DWORD count) {
    auto lock = LockSignals();
    for (DWORD i = 0; i < count; ++i) {
        if (auto answer = Answer(objects[i]->TryAcquire(), i)) {
            return answer;
        }
    }
    return std::nullopt;
}

// Wait-all: takes every object under one signal lock, or gives back what it took. On failure
// *blocking is the index of an object that was not signalled.
std::optional<DWORD> TryAll(const Objects& objects, DWORD count, DWORD* blocking) {
    auto lock = LockSignals();
    std::optional<DWORD> firstAbandoned;
    for (DWORD i = 0; i < count; ++i) {
        AcquireResult result = objects[i]->TryAcquire();
        if (result == AcquireResult::kNotSignalled) {
            for (DWORD j = i; j-- > 0;) {
                objects[j]->Restore();
            }
            *blocking = i;
            return std::nullopt;
        }
        if (result == AcquireResult::kAcquiredAbandoned && !firstAbandoned) {
            firstAbandoned = i;
        }
    }
    return firstAbandoned ? WAIT_ABANDONED_0 + *firstAbandoned : WAIT_OBJECT_0;
}

bool HasDuplicates(const Objects& objects, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        for (DWORD j = i + 1; j < count; ++j) {
            if (objects[i] == objects[j]) {
                return true;
            }
        }
    }
    return false;
}

// The poll() time-out: what the clock leaves, shortened to the shortest retry interval of the
// objects being polled.
int PollTimeout(const TimedWait& timer, const Objects& objects, DWORD first, DWORD end) {
    int timeout = timer.PollTimeoutMs();
    for (DWORD i = first; i < end; ++i) {
        int retry = objects[i]->RetryIntervalMs();
        if (retry >= 0 && (timeout < 0 || retry < timeout)) {
            timeout = retry;
        }
    }
    return timeout;
}

}  // namespace

DWORD WaitForObjectsAndDescriptors(DWORD count, const HANDLE* handles, BOOL waitAll,
                                   DWORD milliseconds, const WaitDescriptor* descriptors,
                                   DWORD descriptorCount) {
    if (count > MAXIMUM_WAIT_OBJECTS || descriptorCount > MAXIMUM_WAIT_OBJECTS ||
        (count > 0 && handles == nullptr) || (descriptorCount > 0 && descriptors == nullptr) ||
        count + descriptorCount == 0) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // The references taken here keep the objects alive for the whole wait, even when another
    // thread closes their handles meanwhile.
    Objects objects;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = FindHandleAs<WaitableObject>(handles[i]);
        if (objects[i] == nullptr) {
            return Fail(ERROR_INVALID_HANDLE);
        }
    }
    const bool all = waitAll != FALSE && count > 0;
    if (all && HasDuplicates(objects, count)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }

    TimedWait timer(milliseconds);
    // Wait-all polls only for one object it still lacks, so that objects already signalled do
    // not turn the wait into a busy loop.
    const DWORD objectSlots = all ? 1 : count;
    std::array<pollfd, 2 * MAXIMUM_WAIT_OBJECTS + 1> fds{};
    DWORD blocking = 0;

    for (bool first = true;; first = false) {
        // The first pass only looks (time-out 0) and then tries every object.
        if (!first || descriptorCount > 0) {
            std::size_t used = 0;
            for (DWORD i = 0; i < objectSlots; ++i) {
                fds[used++] = {objects[all ? blocking : i]->PollFd(), POLLIN, 0};
            }
            for (DWORD k = 0; k < descriptorCount; ++k) {
                fds[used++] = {descriptors[k].fd, descriptors[k].events, 0};
            }
            if (timer.WakeFd() >= 0) {
                fds[used++] = {timer.WakeFd(), POLLIN, 0};
            }
            int timeout = first ? 0
                          : all ? PollTimeout(timer, objects, blocking, blocking + 1)
                                : PollTimeout(timer, objects, 0, count);
            if (poll(fds.data(), used, timeout) < 0) {
                if (errno != EINTR) {
                    return Fail(Win32ErrorFromErrno(errno));
                }
                for (pollfd& p : fds) {
                    p.revents = 0;
                }
            }
            if (timer.WakeFd() >= 0 && fds[used - 1].revents != 0) {
                timer.ConsumeWake();
            }
        }

        if (count > 0) {
            std::optional<DWORD> answer =
                all ? TryAll(objects, count, &blocking) : TryAny(objects, count);
            if (answer) {
                return *answer;
            }
        }
        for (DWORD k = 0; k < descriptorCount; ++k) {
            short revents = fds[objectSlots + k].revents;
            if ((revents & POLLNVAL) != 0) {
                return Fail(ERROR_INVALID_HANDLE);
            }
            if (revents != 0) {
                return WAIT_OBJECT_0 + count + k;
            }
        }
        if (timer.Expired()) {
            return WAIT_TIMEOUT;
        }
    }
}

}  // namespace haldor::kernel

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return haldor::kernel::WaitForObjectsAndDescriptors(count, handles, waitAll, milliseconds,
                                                        nullptr, 0);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
