#include "platform/ipc/trusted_uid.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace haldor::ipc {
namespace {

// -1 stands for "this process's effective user".
std::atomic<long long> g_trustedUid{-1};

}  // namespace

uid_t TrustedUid() {
    const long long uid = g_trustedUid.load();
    return uid < 0 ? geteuid() : static_cast<uid_t>(uid);
}

void SetTrustedUid(uid_t uid) {
    g_trustedUid.store(uid == geteuid() ? -1 : static_cast<long long>(uid));
}

bool PeerCredentials(int socket, uid_t* uid, DWORD* pid) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return false;
    }
    *uid = credentials.uid;
    *pid = static_cast<DWORD>(credentials.pid);
    return true;
}

bool IsTrustedPeer(int socket, const char* role, DWORD* pid) {
    uid_t uid = 0;
    if (!PeerCredentials(socket, &uid, pid)) {
        std::fprintf(stderr, "haldor: refused the %s whose credentials cannot be read\n", role);
        return false;
    }
    if (uid != TrustedUid()) {
        std::fprintf(stderr, "haldor: refused the %s of user %u (process %u)\n", role,
                     static_cast<unsigned>(uid), static_cast<unsigned>(*pid));
        return false;
    }
    return true;
}

}  // namespace haldor::ipc
