// A listening Unix socket file in the runtime folder that one process at a time binds: the rule
// shared by pipe listeners and automation sockets. Internal to platform/ipc.
#pragma once

#include <sys/types.h>

#include "platform/base/types.h"
#include "platform/ipc/pipe_names.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::ipc {

struct BoundSocketFile {
    kernel::UniqueFd lock;    // the name's lock file, write-locked while this process serves it
    kernel::UniqueFd socket;  // listening, non-blocking
    dev_t device = 0;         // identity of the socket file we bound, so that only it is removed
    ino_t inode = 0;
};

// Locks the name of `files` and binds a listener of `socketType` (SOCK_STREAM,
// SOCK_SEQPACKET) at its socket, mode 0600. A socket file left there is replaced only once a
// connection to it failed, which proves its server is gone. ERROR_SUCCESS with *bound set;
// ERROR_ACCESS_DENIED while another live process serves the name or the file cannot be made.
DWORD BindSocketFile(const PipeFiles& files, int socketType, BoundSocketFile* bound);

// Removes the socket file of `bound` when it is still the one bound there, and the name's lock
// file, which `bound` still holds. The caller then closes `bound`: the socket first, the lock
// after it, so the name is never seen served by a missing socket.
void RemoveSocketFile(const PipeFiles& files, const BoundSocketFile& bound);

// True while some process serves the name of `files` (holds its lock).
bool IsSocketFileServed(const PipeFiles& files);

}  // namespace haldor::ipc
