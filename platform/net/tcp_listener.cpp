#include "platform/net/tcp_listener.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/kernel/errno_mapping.h"
#include "platform/net/tcp_testing.h"

namespace haldor::net {

namespace {

int SocketError(int error) {
    switch (error) {
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return WSAEWOULDBLOCK;
        default:
            return static_cast<int>(kernel::Win32ErrorFromErrno(error));
    }
}

// Hands `fd` to the handle table, which closes it with the handle.
HANDLE AddDescriptorHandle(int fd, int* error) {
    HANDLE handle = kernel::AddHandle(std::make_shared<kernel::DescriptorObject>(fd));
    if (handle == nullptr) {
        *error = static_cast<int>(kernel::Win32ErrorFromErrno(ENOMEM));
    }
    return handle;
}

}  // namespace

HANDLE ListenTcp(WORD port, int* error) {
    if (port == 0) {
        *error = WSAEINVAL;
        return nullptr;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = SocketError(errno);
        return nullptr;
    }
    // A port this process let go of stays in TIME_WAIT for a while; it may be listened on again.
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        *error = SocketError(errno);
        close(fd);
        return nullptr;
    }
    return AddDescriptorHandle(fd, error);
}

HANDLE AcceptTcp(HANDLE listener, int* error) {
    std::shared_ptr<kernel::DescriptorObject> object =
        kernel::FindHandleAs<kernel::DescriptorObject>(listener);
    if (object == nullptr) {
        *error = WSAEINVAL;
        return nullptr;
    }
    int fd = accept4(object->PollFd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        *error = errno == ENOTSOCK || errno == EINVAL ? WSAEINVAL : SocketError(errno);
        return nullptr;
    }
    return AddDescriptorHandle(fd, error);
}

}  // namespace haldor::net

HANDLE tcp_testing::ConnectLoopback(WORD port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return nullptr;
    }
    int error = 0;
    return haldor::net::AddDescriptorHandle(fd, &error);
}
