#include "platform/net/tcp_listener.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/kernel/errno_mapping.h"
#include "platform/net/tcp_testing.h"

namespace haldor::net {

namespace {

int SocketError(int error) {
    switch (error) {
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EPIPE:
        case ECONNRESET:
            return WSAECONNRESET;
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

// The socket of a listener or connection handle; -1 for any other handle.
int TcpSocketOf(HANDLE handle) {
    std::shared_ptr<kernel::DescriptorObject> object =
        kernel::FindHandleAs<kernel::DescriptorObject>(handle);
    return object == nullptr ? -1 : object->PollFd();
}

bool ParseTcpAddress(const char* address, in_addr* parsed) {
    return address != nullptr && inet_pton(AF_INET, address, parsed) == 1;
}

}  // namespace

HANDLE ListenTcp(WORD port, int* error, const char* address) {
    in_addr bound{};
    if (port == 0 || !ParseTcpAddress(address, &bound)) {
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
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr = bound;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)) != 0 ||
        listen(fd, SOMAXCONN) != 0) {
        *error = SocketError(errno);
        close(fd);
        return nullptr;
    }
    return AddDescriptorHandle(fd, error);
}

HANDLE AcceptTcp(HANDLE listener, int* error, std::uint32_t* peerAddress) {
    std::shared_ptr<kernel::DescriptorObject> object =
        kernel::FindHandleAs<kernel::DescriptorObject>(listener);
    if (object == nullptr) {
        *error = WSAEINVAL;
        return nullptr;
    }
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    int fd = accept4(object->PollFd(), reinterpret_cast<sockaddr*>(&peer), &peerSize,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        *error = errno == ENOTSOCK || errno == EINVAL ? WSAEINVAL : SocketError(errno);
        return nullptr;
    }
    if (peerAddress != nullptr) {
        *peerAddress = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
    }
    return AddDescriptorHandle(fd, error);
}

int ReceiveTcp(HANDLE connection, BYTE* buffer, int length, int* error) {
    const int fd = TcpSocketOf(connection);
    if (fd < 0 || length < 0) {
        *error = WSAEINVAL;
        return -1;
    }
    const ssize_t received = recv(fd, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT);
    if (received < 0) {
        *error = errno == ENOTSOCK ? WSAEINVAL : SocketError(errno);
        return -1;
    }
    return static_cast<int>(received);
}

int SendTcp(HANDLE connection, const BYTE* buffer, int length, int* error) {
    const int fd = TcpSocketOf(connection);
    if (fd < 0 || length < 0) {
        *error = WSAEINVAL;
        return -1;
    }
    const ssize_t sent =
        send(fd, buffer, static_cast<std::size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) {
        *error = errno == ENOTSOCK ? WSAEINVAL : SocketError(errno);
        return -1;
    }
    return static_cast<int>(sent);
}

}  // namespace haldor::net

HANDLE tcp_testing::ConnectTcp(const char* address, WORD port, const char* from) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (!haldor::net::ParseTcpAddress(address, &peer.sin_addr) ||
        (from != nullptr && !haldor::net::ParseTcpAddress(from, &source.sin_addr))) {
        return nullptr;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    if ((from != nullptr &&
         bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof(source)) != 0) ||
        connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) != 0) {
        close(fd);
        return nullptr;
    }
    int error = 0;
    return haldor::net::AddDescriptorHandle(fd, &error);
}

HANDLE tcp_testing::ConnectLoopback(WORD port) {
    return ConnectTcp(haldor::net::kLoopbackAddress, port);
}

std::string tcp_testing::NonLoopbackAddress() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return {};
    }
    std::string found;
    for (const ifaddrs* entry = interfaces; entry != nullptr && found.empty();
         entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address, text, sizeof(text)) != nullptr) {
            found = text;
        }
    }
    freeifaddrs(interfaces);
    return found;
}
