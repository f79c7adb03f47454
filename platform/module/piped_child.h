// A helper program driven over a private byte stream instead of a port or a file: the child
// finds one end of a connected socket pair at descriptors 3 (it reads there) and 4 (it writes
// there), so nothing else on the machine can reach the conversation.
//
// The child gets its arguments as a list (never a command line), leads a process group of its
// own, and is killed when this process ends however it ends (tied_child_spawn.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::process_start {

// One end of a connected byte stream. Sending and receiving may run on two threads at once.
class StreamEnd {
public:
    StreamEnd() = default;
    explicit StreamEnd(kernel::UniqueFd socket) : socket_(std::move(socket)) {}

    bool Valid() const { return socket_.valid(); }

    // Sends every byte, waiting while the other end does not read. False once the other end is
    // gone (no signal is raised for it) or after Shutdown.
    bool SendAll(const char* bytes, std::size_t size);
    // Waits for bytes: how many were received into `buffer`; 0 at the end of the stream (the
    // other end closed it, or Shutdown ran); -1 on an error.
    ssize_t Receive(char* buffer, std::size_t capacity);
    // Ends the stream both ways: a Receive waiting on either end returns 0, later sends fail.
    void Shutdown();

private:
    kernel::UniqueFd socket_;
};

// Two connected ends, for tests that play the other side in this process. Invalid ends when the
// system refuses (no descriptors left).
std::pair<StreamEnd, StreamEnd> MakeStreamPair();

class PipedChild {
public:
    // Starts arguments[0] (a file-system path; a bare name is not looked up) with `arguments` as
    // its argument list and this process's environment and working folder; a `quiet` child's
    // standard output and error go nowhere, otherwise it shares this process's. Null with
    // `*error` set to the Win32 error when it cannot start (ERROR_FILE_NOT_FOUND for a missing
    // program, ERROR_ACCESS_DENIED for one that may not be run).
    static std::unique_ptr<PipedChild> Start(const std::vector<std::string>& arguments, bool quiet,
                                             DWORD* error);

    // Kill() and collects the child.
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    pid_t Id() const { return pid_; }
    // This side of the child's stream.
    StreamEnd& Stream() { return stream_; }

    // True once the child has ended; waits up to `timeoutMs` real milliseconds for it.
    bool WaitForEnd(unsigned timeoutMs);
    // Kills the child and whatever it started in its process group, at once.
    void Kill();

private:
    PipedChild(pid_t pid, kernel::UniqueFd pidfd, StreamEnd stream)
        : pid_(pid), pidfd_(std::move(pidfd)), stream_(std::move(stream)) {}

    pid_t pid_;
    kernel::UniqueFd pidfd_;  // readable once the child ended
    StreamEnd stream_;
    bool collected_ = false;
};

}  // namespace haldor::process_start
