#include "platform/ipc/named_pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/clock/timed_wait.h"
#include "platform/devio/device_interfaces.h"
#include "platform/ipc/io_engine.h"
#include "platform/ipc/pipe_access.h"
#include "platform/ipc/pipe_end.h"
#include "platform/ipc/pipe_listener.h"
#include "platform/ipc/pipe_names.h"
#include "platform/ipc/socket_file.h"
#include "platform/ipc/trusted_uid.h"

namespace haldor::ipc {
namespace {

// How often WaitNamedPipeW looks whether the pipe is served.
constexpr int kWaitPollMs = 10;

HANDLE FailHandle(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// The files of a name a client gives; a name that is no pipe name is a missing path here.
DWORD FindClientPipeFiles(LPCWSTR path, PipeFiles* files) {
    const DWORD error = FindPipeFiles(path, files);
    return error == ERROR_INVALID_NAME ? ERROR_PATH_NOT_FOUND : error;
}

ipc_testing::RecordedPipeAccess AccessOf(const SECURITY_ATTRIBUTES* security) {
    if (security == nullptr || security->lpSecurityDescriptor == nullptr) {
        return {true, {}};
    }
    return {false, static_cast<const PipeAccessRequest*>(security->lpSecurityDescriptor)->entries};
}

DWORD ConnectError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case ECONNREFUSED:
        case EAGAIN:
            return ERROR_PIPE_BUSY;
        case ENOMEM:
        case ENOBUFS:
        case EMFILE:
        case ENFILE:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

std::shared_ptr<PipeEnd> FindPipe(HANDLE handle) {
    return kernel::FindHandleAs<PipeEnd>(handle);
}

// The pid of the client (`wantClient`) or the server end of a connected pipe.
BOOL EndProcessId(HANDLE pipe, bool wantClient, DWORD* processId) {
    std::shared_ptr<PipeEnd> end = FindPipe(pipe);
    if (end == nullptr) {
        return FailWithLastError(ERROR_INVALID_HANDLE);
    }
    if (processId == nullptr) {
        return FailWithLastError(ERROR_INVALID_PARAMETER);
    }
    auto lock = IoEngine::Get().Lock();
    if (!end->IsConnected()) {
        return FailWithLastError(ERROR_PIPE_NOT_CONNECTED);
    }
    *processId = end->IsServer() == wantClient ? end->peerPid() : static_cast<DWORD>(getpid());
    return TRUE;
}

}  // namespace
}  // namespace haldor::ipc

using haldor::FailWithLastError;
using haldor::ipc::FailHandle;
using haldor::ipc::FindPipe;
using haldor::ipc::IoEngine;
using haldor::ipc::PipeEnd;
using haldor::ipc::PipeFiles;

HANDLE CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                        DWORD /*outBufferSize*/, DWORD /*inBufferSize*/, DWORD /*defaultTimeOut*/,
                        LPSECURITY_ATTRIBUTES security) {
    if ((openMode & PIPE_ACCESS_DUPLEX) == 0 ||
        pipeMode != (PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT) || maxInstances == 0 ||
        maxInstances > PIPE_UNLIMITED_INSTANCES) {
        return FailHandle(ERROR_INVALID_PARAMETER);
    }
    PipeFiles files;
    DWORD error = haldor::ipc::FindPipeFiles(name, &files);
    if (error != ERROR_SUCCESS) {
        return FailHandle(error == ERROR_BAD_NETPATH ? ERROR_INVALID_NAME : error);
    }
    auto& listeners = haldor::ipc::PipeListenerTable::Get();
    haldor::ipc::PipeListener* listener =
        listeners.Acquire(files, haldor::ipc::AccessOf(security), &error);
    if (listener == nullptr) {
        return FailHandle(error);
    }
    // From here the instance owns its share of the listener.
    auto instance = std::make_shared<PipeEnd>(listener);
    HANDLE handle = haldor::kernel::AddHandle(std::move(instance));
    return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
}

BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped) {
    std::shared_ptr<PipeEnd> instance = FindPipe(pipe);
    if (instance == nullptr || !instance->IsServer()) {
        return FailWithLastError(ERROR_INVALID_HANDLE);
    }
    IoEngine& io = IoEngine::Get();
    auto lock = io.Lock();
    if (instance->IsConnected()) {
        return FailWithLastError(ERROR_PIPE_CONNECTED);
    }
    OVERLAPPED own{};
    OVERLAPPED* target = overlapped != nullptr ? overlapped : &own;
    DWORD unused = 0;
    const DWORD error =
        io.Start(instance.get(), haldor::ipc::IoKind::kAccept, nullptr, 0, target, &unused);
    if (error == ERROR_SUCCESS) {
        return FailWithLastError(ERROR_PIPE_CONNECTED);  // a client was already waiting
    }
    if (overlapped != nullptr || error != ERROR_IO_PENDING) {
        return FailWithLastError(error);
    }
    io.WaitForCompletion(lock, &own);
    return own.Internal == ERROR_SUCCESS ? TRUE
                                         : FailWithLastError(static_cast<DWORD>(own.Internal));
}

BOOL DisconnectNamedPipe(HANDLE pipe) {
    std::shared_ptr<PipeEnd> instance = FindPipe(pipe);
    if (instance == nullptr || !instance->IsServer()) {
        return FailWithLastError(ERROR_INVALID_HANDLE);
    }
    auto lock = IoEngine::Get().Lock();
    instance->Disconnect();
    return TRUE;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creation, DWORD /*flagsAndAttributes*/,
                   HANDLE templateFile) {
    if (haldor::devio::IsDeviceInterfacePath(fileName)) {
        // A device interface: its driver serves the file; the pipe rules below do not apply.
        if (creation != OPEN_EXISTING || templateFile != nullptr) {
            return FailHandle(ERROR_INVALID_PARAMETER);
        }
        HANDLE device = haldor::devio::OpenDeviceInterface(fileName);
        return device != nullptr ? device : INVALID_HANDLE_VALUE;
    }
    PipeFiles files;
    const DWORD error = haldor::ipc::FindClientPipeFiles(fileName, &files);
    if (error != ERROR_SUCCESS) {
        return FailHandle(error);
    }
    if (creation != OPEN_EXISTING || templateFile != nullptr ||
        (access & (GENERIC_READ | GENERIC_WRITE)) == 0) {
        return FailHandle(ERROR_INVALID_PARAMETER);
    }
    haldor::kernel::UniqueFd socket(
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return FailHandle(ERROR_NOT_ENOUGH_MEMORY);
    }
    const sockaddr_un address = files.SocketAddress();
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return FailHandle(haldor::ipc::ConnectError(errno));
    }
    DWORD serverPid = 0;
    if (!haldor::ipc::IsTrustedPeer(socket.get(), "pipe server", &serverPid)) {
        return FailHandle(ERROR_ACCESS_DENIED);
    }
    haldor::ipc::EnlargePipeBuffers(socket.get());
    HANDLE handle =
        haldor::kernel::AddHandle(std::make_shared<PipeEnd>(std::move(socket), serverPid));
    return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
}

BOOL WaitNamedPipeW(LPCWSTR name, DWORD timeOut) {
    PipeFiles files;
    const DWORD error = haldor::ipc::FindClientPipeFiles(name, &files);
    if (error != ERROR_SUCCESS) {
        return FailWithLastError(error);
    }
    auto socketStat = [&files](struct stat* st) {
        return fstatat(files.folder.fd(), files.socketName.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
    };
    auto served = [&] {
        struct stat st {};
        return haldor::ipc::IsSocketFileServed(files) && socketStat(&st) && S_ISSOCK(st.st_mode);
    };
    struct stat st {};
    if (!served() && !socketStat(&st)) {
        return FailWithLastError(ERROR_FILE_NOT_FOUND);
    }
    haldor::TimedWait timer(timeOut == NMPWAIT_USE_DEFAULT_WAIT ? kDefaultPipeWaitMs : timeOut);
    for (;;) {
        if (served()) {
            return TRUE;
        }
        if (timer.Expired()) {
            return FailWithLastError(ERROR_SEM_TIMEOUT);
        }
        int pollMs = timer.PollTimeoutMs();
        pollMs = pollMs < 0 ? haldor::ipc::kWaitPollMs : std::min(pollMs, haldor::ipc::kWaitPollMs);
        pollfd wake{timer.WakeFd(), POLLIN, 0};
        poll(&wake, wake.fd >= 0 ? 1 : 0, pollMs);
        if (wake.revents != 0) {
            timer.ConsumeWake();
        }
    }
}

BOOL SetNamedPipeHandleState(HANDLE pipe, LPDWORD mode, LPDWORD maxCollectionCount,
                             LPDWORD collectDataTimeout) {
    if (FindPipe(pipe) == nullptr) {
        return FailWithLastError(ERROR_INVALID_HANDLE);
    }
    if ((mode != nullptr && *mode != (PIPE_READMODE_BYTE | PIPE_WAIT)) ||
        maxCollectionCount != nullptr || collectDataTimeout != nullptr) {
        return FailWithLastError(ERROR_INVALID_PARAMETER);
    }
    return TRUE;
}

BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead,
                   LPDWORD totalBytesAvail, LPDWORD bytesLeftThisMessage) {
    std::shared_ptr<PipeEnd> end = FindPipe(pipe);
    if (end == nullptr) {
        return FailWithLastError(ERROR_INVALID_HANDLE);
    }
    auto lock = IoEngine::Get().Lock();
    if (!end->IsConnected()) {
        return FailWithLastError(ERROR_PIPE_NOT_CONNECTED);
    }
    int available = 0;
    if (ioctl(end->socket(), FIONREAD, &available) != 0 || available < 0) {
        available = 0;
    }
    if (available == 0) {
        pollfd p{end->socket(), POLLIN | POLLRDHUP, 0};
        if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) {
            return FailWithLastError(ERROR_BROKEN_PIPE);
        }
    }
    DWORD copied = 0;
    if (buffer != nullptr && bufferSize > 0 && available > 0) {
        const ssize_t n = recv(end->socket(), buffer, std::min<DWORD>(bufferSize, available),
                               MSG_PEEK | MSG_DONTWAIT);
        copied = n > 0 ? static_cast<DWORD>(n) : 0;
    }
    if (bytesRead != nullptr) {
        *bytesRead = copied;
    }
    if (totalBytesAvail != nullptr) {
        *totalBytesAvail = static_cast<DWORD>(available);
    }
    if (bytesLeftThisMessage != nullptr) {
        *bytesLeftThisMessage = 0;
    }
    return TRUE;
}

BOOL GetNamedPipeClientProcessId(HANDLE pipe, DWORD* clientProcessId) {
    return haldor::ipc::EndProcessId(pipe, true, clientProcessId);
}

BOOL GetNamedPipeServerProcessId(HANDLE pipe, DWORD* serverProcessId) {
    return haldor::ipc::EndProcessId(pipe, false, serverProcessId);
}
