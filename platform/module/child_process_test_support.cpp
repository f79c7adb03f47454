#include "platform/module/child_process_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/module/tied_child_spawn.h"

namespace haldor::testing {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void CloseIfOpen(int* fd) {
    if (*fd >= 0) {
        close(*fd);
        *fd = -1;
    }
}

// The process groups of the children that run, for the watchdog's abort path, which must not
// wait for a lock: a fixed table of ids. A child beyond it is still ended by the kernel when
// this process ends; only what it started in turn may then stay.
class StartedGroups {
public:
    static void Add(pid_t group) {
        AddWatchdogAbortAction(&KillAll);
        for (std::atomic<pid_t>& slot : groups_) {
            pid_t empty = 0;
            if (slot.compare_exchange_strong(empty, group)) {
                return;
            }
        }
    }
    static void Remove(pid_t group) {
        for (std::atomic<pid_t>& slot : groups_) {
            pid_t held = group;
            if (slot.compare_exchange_strong(held, 0)) {
                return;
            }
        }
    }

private:
    static void KillAll() {
        for (const std::atomic<pid_t>& slot : groups_) {
            if (const pid_t group = slot.load(); group > 0) {
                kill(-group, SIGKILL);
            }
        }
    }
    static constexpr std::size_t kMaxGroups = 64;
    static inline std::atomic<pid_t> groups_[kMaxGroups];
};

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, ChildProcessOptions options) {
    if (arguments.empty()) {
        why_ = "no program given";
        return;
    }
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0 || (options.withInput && pipe2(input, O_CLOEXEC) != 0)) {
        why_ = std::string("pipe2: ") + std::strerror(errno);
        for (int* fd : {&output[0], &output[1], &input[0], &input[1]}) {
            CloseIfOpen(fd);
        }
        return;
    }
    tied_child::SpawnRequest request{.arguments = arguments, .searchPath = true};
    request.descriptors.emplace_back(output[1], STDOUT_FILENO);
    if (options.mergeStandardError) {
        request.descriptors.emplace_back(output[1], STDERR_FILENO);
    }
    if (options.withInput) {
        request.descriptors.emplace_back(input[0], STDIN_FILENO);
    }
    // A group of its own, so that what the child starts in turn ends with it; tied to the test's
    // thread, which waits for it or kills it.
    request.ownProcessGroup = true;
    request.tiedToCallingThread = true;
    int error = 0;
    pid_ = tied_child::Spawn(request, &error);
    CloseIfOpen(&output[1]);
    CloseIfOpen(&input[0]);
    output_ = output[0];
    input_ = input[1];
    if (pid_ < 0) {
        why_ = "cannot start " + arguments[0] + ": " + std::strerror(error);
        return;
    }
    started_ = true;
    StartedGroups::Add(pid_);
}

ChildProcess::~ChildProcess() {
    Kill();
    CloseIfOpen(&output_);
    CloseIfOpen(&input_);
}

bool ChildProcess::ReadMore(Clock::time_point deadline) {
    if (output_ < 0) {
        return false;
    }
    pollfd ready{output_, POLLIN, 0};
    int polled;
    while ((polled = poll(&ready, 1, MillisecondsUntil(deadline))) < 0 && errno == EINTR) {
    }
    if (polled != 1) {
        return false;
    }
    char chunk[4096];
    ssize_t got;
    while ((got = read(output_, chunk, sizeof chunk)) < 0 && errno == EINTR) {
    }
    if (got <= 0) {
        return false;
    }
    buffered_.append(chunk, static_cast<std::size_t>(got));
    return true;
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::size_t searched = 0;
    std::size_t end;
    while ((end = buffered_.find('\n', searched)) == std::string::npos) {
        searched = buffered_.size();
        if (!ReadMore(deadline)) {
            std::string rest = std::move(buffered_);
            buffered_.clear();
            return rest;
        }
    }
    std::string line = buffered_.substr(0, end);
    buffered_.erase(0, end + 1);
    return line;
}

bool ChildProcess::ReadUntil(std::string_view text, std::string& log) {
    for (;;) {
        const std::string line = ReadLine();
        if (line.empty()) {
            return false;
        }
        log += line + "\n";
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
}

std::string ChildProcess::ReadAll(std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (ReadMore(deadline)) {
    }
    std::string all = std::move(buffered_);
    buffered_.clear();
    return all;
}

bool ChildProcess::Write(std::string_view bytes) {
    while (!bytes.empty() && input_ >= 0) {
        const ssize_t written = write(input_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return bytes.empty();
}

void ChildProcess::CloseInput() {
    CloseIfOpen(&input_);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) {
        return -1;
    }
    // Waits for the end without collecting the child, which Reap does after its group is gone.
    siginfo_t ended{};
    const bool done = WaitUntil(
        [&] {
            ended.si_pid = 0;
            return waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) ==
                       0 &&
                   ended.si_pid == pid_;
        },
        limit);
    if (!done) {
        Kill();
        return -1;
    }
    // What the child left running in its group ends with it.
    kill(-pid_, SIGKILL);
    int status = 0;
    Reap(&status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        // The group while its leader is not collected yet, so its id cannot name another group.
        kill(-pid_, SIGKILL);
        Reap(nullptr);
    }
}

void ChildProcess::Reap(int* status) {
    // Forgotten first: once collected, the id may come to name another process.
    StartedGroups::Remove(pid_);
    while (waitpid(pid_, status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ChildProcess::Terminate() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
}

bool ProcessEnds(pid_t pid, std::chrono::milliseconds limit) {
    const long descriptor = syscall(SYS_pidfd_open, pid, 0u);
    if (descriptor < 0) {
        return errno == ESRCH;  // gone, and collected already
    }
    // Readable once the process has ended, collected or not.
    pollfd ended{static_cast<int>(descriptor), POLLIN, 0};
    const Clock::time_point deadline = Clock::now() + limit;
    int polled;
    while ((polled = poll(&ended, 1, MillisecondsUntil(deadline))) < 0 && errno == EINTR) {
    }
    close(static_cast<int>(descriptor));
    return polled == 1;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, ChildProcessOptions options,
                         std::chrono::milliseconds limit) {
    ChildProcess child(arguments, options);
    ProgramResult result;
    if (!child.started()) {
        return result;
    }
    child.CloseInput();
    const Clock::time_point deadline = Clock::now() + limit;
    result.output = child.ReadAll(limit);
    result.exitCode = child.Wait(std::chrono::milliseconds(MillisecondsUntil(deadline)));
    return result;
}

}  // namespace haldor::testing
