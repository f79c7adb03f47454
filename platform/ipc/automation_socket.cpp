#include "platform/ipc/automation_socket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/ipc/trusted_uid.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::ipc {
namespace {

DWORD FindAutomationFiles(std::u16string_view instance, PipeFiles* files) {
    const DWORD error = kernel::RuntimeFolder::Open(&files->folder);
    if (error == ERROR_SUCCESS) {
        files->socketName = kernel::ObjectFileName("automation", instance);
        files->lockName = kernel::ObjectFileName("automationlock", instance);
    }
    return error;
}

DWORD ErrorOfSocketCall(int error) {
    return error == EPIPE || error == ECONNRESET || error == ENOTCONN
               ? ERROR_BROKEN_PIPE
               : kernel::Win32ErrorFromErrno(error);
}

// Room for the largest number of descriptors a frame may carry, and one more, so that a peer
// sending too many is seen as such rather than cut silently.
constexpr std::size_t kControlBytes = CMSG_SPACE(sizeof(int) * (kMaxAutomationDescriptors + 1));

// Takes over every descriptor that came with a packet, whatever else the control data holds.
std::vector<kernel::UniqueFd> TakeDescriptors(msghdr* message) {
    std::vector<kernel::UniqueFd> taken;
    for (cmsghdr* header = CMSG_FIRSTHDR(message); header != nullptr;
         header = CMSG_NXTHDR(message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            taken.emplace_back(fd);
        }
    }
    return taken;
}

}  // namespace

AutomationConnection::AutomationConnection(kernel::UniqueFd socket) : socket_(std::move(socket)) {
    // A packet must fit the send buffer whole; make room for the largest frame whatever the
    // system's default.
    const int sendBuffer = static_cast<int>(2 * kMaxAutomationFrameBytes);
    setsockopt(socket_.get(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
}

DWORD AutomationConnection::Send(const AutomationFrame& frame) {
    EncodedAutomationFrame encoded;
    if (EncodeAutomationFrame(frame, &encoded) != AutomationFrameError::kNone) {
        return ERROR_INVALID_DATA;
    }
    iovec part{encoded.bytes.data(), encoded.bytes.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) unsigned char control[kControlBytes] = {};
    if (!encoded.descriptors.empty()) {
        const std::size_t bytes = sizeof(int) * encoded.descriptors.size();
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(bytes);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(bytes);
        std::memcpy(CMSG_DATA(header), encoded.descriptors.data(), bytes);
    }
    while (sendmsg(socket_.get(), &message, MSG_NOSIGNAL) < 0) {
        if (errno != EINTR) {
            return ErrorOfSocketCall(errno);
        }
    }
    return ERROR_SUCCESS;
}

DWORD AutomationConnection::Receive(AutomationFrame* frame, AutomationFrameError* refused) {
    buffer_.resize(kMaxAutomationFrameBytes);
    iovec part{buffer_.data(), buffer_.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) unsigned char control[kControlBytes] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = -1;
    bool resetSeen = false;
    while ((received = recvmsg(socket_.get(), &message, MSG_CMSG_CLOEXEC)) < 0) {
        // A peer that ended with a packet of ours unread is reported as a reset once, before
        // the packets it sent first: those (a notice of why it ended) are still read after it.
        if (errno == ECONNRESET && !resetSeen) {
            resetSeen = true;
            continue;
        }
        if (errno != EINTR) {
            return ErrorOfSocketCall(errno);
        }
    }
    std::vector<kernel::UniqueFd> descriptors = TakeDescriptors(&message);
    if (received == 0 && descriptors.empty()) {
        return ERROR_BROKEN_PIPE;  // a packet has at least a header, so this is the peer's end
    }
    // A packet longer than the buffer is cut, and too many descriptors are dropped by the
    // kernel; both are refused whole rather than read in part.
    *refused =
        (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0
            ? AutomationFrameError::kTooLarge
            : DecodeAutomationFrame(std::span(buffer_.data(), static_cast<std::size_t>(received)),
                                    std::move(descriptors), frame);
    return *refused == AutomationFrameError::kNone ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

DWORD AutomationListener::Open(std::u16string_view instance,
                               std::unique_ptr<AutomationListener>* listener) {
    std::unique_ptr<AutomationListener> opened(new AutomationListener);
    DWORD error = FindAutomationFiles(instance, &opened->files_);
    if (error != ERROR_SUCCESS) {
        return error;
    }
    error = BindSocketFile(opened->files_, SOCK_SEQPACKET, &opened->bound_);
    if (error != ERROR_SUCCESS) {
        return IsSocketFileServed(opened->files_) ? ERROR_ALREADY_EXISTS : error;
    }
    *listener = std::move(opened);
    return ERROR_SUCCESS;
}

AutomationListener::~AutomationListener() {
    if (bound_.socket.valid()) {
        RemoveSocketFile(files_, bound_);
    }
}

DWORD AutomationListener::Accept(AutomationConnection* connection, DWORD* clientPid) {
    kernel::UniqueFd client;
    do {
        client.Reset(accept4(fd(), nullptr, nullptr, SOCK_CLOEXEC));
    } while (!client.valid() && (errno == EINTR || errno == ECONNABORTED));
    if (!client.valid()) {
        return errno == EAGAIN ? ERROR_NO_DATA : kernel::Win32ErrorFromErrno(errno);
    }
    if (!IsTrustedPeer(client.get(), "automation client", clientPid)) {
        return ERROR_ACCESS_DENIED;
    }
    *connection = AutomationConnection(std::move(client));
    return ERROR_SUCCESS;
}

DWORD ConnectAutomation(std::u16string_view instance, AutomationConnection* connection) {
    PipeFiles files;
    const DWORD error = FindAutomationFiles(instance, &files);
    if (error != ERROR_SUCCESS) {
        return error;
    }
    kernel::UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    const sockaddr_un address = files.SocketAddress();
    // A missing file and one nobody listens at (its server died) both mean that no instance
    // serves, which is what activation needs to know.
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return errno == ENOENT || errno == ECONNREFUSED ? ERROR_FILE_NOT_FOUND
                                                        : kernel::Win32ErrorFromErrno(errno);
    }
    DWORD serverPid = 0;
    if (!IsTrustedPeer(fd.get(), "automation server", &serverPid)) {
        return ERROR_ACCESS_DENIED;
    }
    *connection = AutomationConnection(std::move(fd));
    return ERROR_SUCCESS;
}

DWORD MakeAutomationPair(AutomationConnection* first, AutomationConnection* second) {
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        return kernel::Win32ErrorFromErrno(errno);
    }
    *first = AutomationConnection(kernel::UniqueFd(ends[0]));
    *second = AutomationConnection(kernel::UniqueFd(ends[1]));
    return ERROR_SUCCESS;
}

}  // namespace haldor::ipc
