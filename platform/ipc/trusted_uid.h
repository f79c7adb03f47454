// Who may be at the other end of a pipe or an automation socket, or own a section file.
// Internal to platform/ipc.
#pragma once

#include <sys/types.h>

#include "platform/base/types.h"

namespace haldor::ipc {

// This process's user, unless a test made another one trusted (ipc_testing.h).
uid_t TrustedUid();
void SetTrustedUid(uid_t uid);

// The credentials of the peer of a connected Unix socket; false when they cannot be read.
bool PeerCredentials(int socket, uid_t* uid, DWORD* pid);

// True when the peer of `socket` runs as the trusted user; otherwise writes why the peer is
// refused to standard error (`role` names it: "pipe client", "automation server").
bool IsTrustedPeer(int socket, const char* role, DWORD* pid);

}  // namespace haldor::ipc
