#include "platform/ipc/pipe_end.h"

#include <sys/socket.h>

#include <cerrno>

#include "platform/base/hresult.h"
#include "platform/ipc/trusted_uid.h"

namespace haldor::ipc {

PipeEnd::~PipeEnd() {
    {
        auto lock = IoEngine::Get().Lock();
        IoEngine::Get().Cancel(this);
        socket_.Reset();
    }
    if (listener_ != nullptr) {
        PipeListenerTable::Get().Release(listener_);
    }
}

void PipeEnd::Disconnect() {
    IoEngine::Get().Cancel(this);
    socket_.Reset();
    peerPid_ = 0;
}

pollfd PipeEnd::PollFor(IoKind kind) const {
    switch (kind) {
        case IoKind::kRead:
            return {socket_.get(), POLLIN | POLLRDHUP, 0};
        case IoKind::kWrite:
            return {socket_.get(), POLLOUT, 0};
        case IoKind::kAccept:
            break;
    }
    return {listener_->fd(), POLLIN, 0};
}

DWORD PipeEnd::Attempt(IoKind kind, void* buffer, DWORD size, DWORD* transferred) {
    if (kind == IoKind::kAccept) {
        return Accept();
    }
    if (!socket_.valid()) {
        return ERROR_PIPE_NOT_CONNECTED;
    }
    if (size == 0) {
        *transferred = 0;
        return ERROR_SUCCESS;
    }
    const ssize_t n = kind == IoKind::kRead
                          ? recv(socket_.get(), buffer, size, MSG_DONTWAIT)
                          : send(socket_.get(), buffer, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
        *transferred = static_cast<DWORD>(n);
        return ERROR_SUCCESS;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return ERROR_IO_PENDING;
    }
    // The peer closed its end (or reset the connection).
    return kind == IoKind::kRead ? ERROR_BROKEN_PIPE : ERROR_NO_DATA;
}

void EnlargePipeBuffers(int socket) {
    constexpr int kBufferBytes = 4 << 20;
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kBufferBytes, sizeof kBufferBytes);
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kBufferBytes, sizeof kBufferBytes);
}

DWORD PipeEnd::Accept() {
    // A second wait started while the first was pending must not replace the first's client.
    if (socket_.valid()) {
        return ERROR_PIPE_CONNECTED;
    }
    for (;;) {
        kernel::UniqueFd peer(
            accept4(listener_->fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.valid()) {
            switch (errno) {
                case EAGAIN:
                case EINTR:
                case ECONNABORTED:
                case EPROTO:
                    return ERROR_IO_PENDING;
                default:
                    // Out of descriptors or memory: the listener would stay ready and never
                    // accept, so the wait ends here.
                    return ERROR_NOT_ENOUGH_MEMORY;
            }
        }
        DWORD pid = 0;
        if (IsTrustedPeer(peer.get(), "pipe client", &pid)) {
            EnlargePipeBuffers(peer.get());
            socket_ = std::move(peer);
            peerPid_ = pid;
            return ERROR_SUCCESS;
        }
        // A peer of another user is dropped at once; the instance goes on waiting.
    }
}

}  // namespace haldor::ipc
