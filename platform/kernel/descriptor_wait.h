// The kernel wait extended with plain descriptors, for platform facilities that wait on
// something besides handles (the message loop adds its queue's input descriptor).
#pragma once

#include "platform/base/types.h"

namespace haldor::kernel {

struct WaitDescriptor {
    int fd;
    short events;  // poll() events; an error or hang-up counts as ready too
};

// WaitForMultipleObjects (wait.h) over `handles`, which also ends when descriptor k is ready,
// answering WAIT_OBJECT_0 + count + k. Handles come first: when a handle can be taken it is,
// and its index is the answer. With `waitAll` the handles are awaited all together and each
// descriptor on its own. Count may be 0 when there are descriptors; a descriptor that is not
// open fails the wait with ERROR_INVALID_HANDLE.
DWORD WaitForObjectsAndDescriptors(DWORD count, const HANDLE* handles, BOOL waitAll,
                                   DWORD milliseconds, const WaitDescriptor* descriptors,
                                   DWORD descriptorCount);

}  // namespace haldor::kernel
