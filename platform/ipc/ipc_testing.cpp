#include "platform/ipc/ipc_testing.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/hresult.h"
#include "platform/ipc/pipe_listener.h"
#include "platform/ipc/pipe_names.h"
#include "platform/ipc/trusted_uid.h"

namespace ipc_testing {

std::optional<RecordedPipeAccess> RequestedPipeAccess(LPCWSTR pipeName) {
    haldor::ipc::PipeFiles files;
    if (haldor::ipc::FindPipeFiles(pipeName, &files) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return haldor::ipc::PipeListenerTable::Get().RecordedAccess(files.SocketPath());
}

ScopedDeadPipeServer::ScopedDeadPipeServer(LPCWSTR pipeName)
    : socket_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    haldor::ipc::PipeFiles files;
    if (haldor::ipc::FindPipeFiles(pipeName, &files) != ERROR_SUCCESS) {
        std::fputs("ScopedDeadPipeServer: not a pipe name\n", stderr);
        return;
    }
    const sockaddr_un address = files.SocketAddress();
    // Bound but never listening, as a socket whose process is gone.
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fputs("ScopedDeadPipeServer: cannot bind the socket\n", stderr);
    }
}

ScopedDeadPipeServer::~ScopedDeadPipeServer() {
    close(socket_);
}

ScopedTrustedUid::ScopedTrustedUid(unsigned uid) : previous_(haldor::ipc::TrustedUid()) {
    haldor::ipc::SetTrustedUid(uid);
}

ScopedTrustedUid::~ScopedTrustedUid() {
    haldor::ipc::SetTrustedUid(previous_);
}

}  // namespace ipc_testing
