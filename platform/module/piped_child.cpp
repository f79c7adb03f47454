#include "platform/module/piped_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/errno_mapping.h"
#include "platform/module/process_start.h"
#include "platform/module/tied_child_spawn.h"

namespace haldor::process_start {

namespace {

// Where the child reads and where it writes: both are its end of the socket pair.
constexpr int kChildReads = 3;
constexpr int kChildWrites = 4;

// `fd`, moved to a number above kChildWrites (closed on exec); -1 when it was -1 or cannot move.
int AboveChildNumbers(int fd) {
    if (fd < 0 || fd > kChildWrites) {
        return fd;
    }
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kChildWrites + 1);
    close(fd);
    return moved;
}

}  // namespace

bool StreamEnd::SendAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(socket_.get(), bytes, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

ssize_t StreamEnd::Receive(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = recv(socket_.get(), buffer, capacity, 0);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

void StreamEnd::Shutdown() {
    if (socket_.valid()) {
        shutdown(socket_.get(), SHUT_RDWR);
    }
}

std::pair<StreamEnd, StreamEnd> MakeStreamPair() {
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return {};
    }
    return {StreamEnd(kernel::UniqueFd(ends[0])), StreamEnd(kernel::UniqueFd(ends[1]))};
}

std::unique_ptr<PipedChild> PipedChild::Start(const std::vector<std::string>& arguments, bool quiet,
                                              DWORD* error) {
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        *error = kernel::Win32ErrorFromErrno(errno);
        return nullptr;
    }
    kernel::UniqueFd ours(ends[0]);
    // Every descriptor the child gets lies above the numbers it gets them at, so that no move
    // into place overwrites another's source.
    kernel::UniqueFd theirs(AboveChildNumbers(ends[1]));
    if (!theirs.valid()) {
        *error = kernel::Win32ErrorFromErrno(errno);
        return nullptr;
    }
    tied_child::SpawnRequest request;
    request.arguments = arguments;
    request.ownProcessGroup = true;
    request.descriptors = {{theirs.get(), kChildReads}, {theirs.get(), kChildWrites}};
    kernel::UniqueFd nowhere;
    if (quiet) {
        nowhere.Reset(AboveChildNumbers(open("/dev/null", O_WRONLY | O_CLOEXEC)));
        if (!nowhere.valid()) {
            *error = kernel::Win32ErrorFromErrno(errno);
            return nullptr;
        }
        request.descriptors.emplace_back(nowhere.get(), STDOUT_FILENO);
        request.descriptors.emplace_back(nowhere.get(), STDERR_FILENO);
    }
    int spawnError = 0;
    const pid_t pid = tied_child::Spawn(request, &spawnError);
    if (pid < 0) {
        *error = StartErrorOf(spawnError);
        return nullptr;
    }
    // Only this side may hold the child's end open: once the child is gone, receiving ends.
    theirs.Reset();
    // Nothing else collects the child, so its id names it until this object does.
    kernel::UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0u)));
    if (!pidfd.valid()) {
        *error = kernel::Win32ErrorFromErrno(errno);
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return nullptr;
    }
    return std::unique_ptr<PipedChild>(
        new PipedChild(pid, std::move(pidfd), StreamEnd(std::move(ours))));
}

PipedChild::~PipedChild() {
    Kill();
    if (!collected_) {
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool PipedChild::WaitForEnd(unsigned timeoutMs) {
    if (collected_) {
        return true;
    }
    pollfd ended{pidfd_.get(), POLLIN, 0};
    int ready;
    while ((ready = poll(&ended, 1, static_cast<int>(timeoutMs))) < 0 && errno == EINTR) {
    }
    if (ready <= 0) {
        return false;
    }
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    collected_ = true;
    return true;
}

void PipedChild::Kill() {
    if (collected_) {
        return;
    }
    // The group first: helpers the child started go with it. The child itself may have left the
    // group, so it is named on its own too.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
}

}  // namespace haldor::process_start
