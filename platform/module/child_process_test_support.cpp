#include "platform/module/child_process_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so only these reach the child.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (options.mergeStandardError) {
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    }
    if (options.withInput) {
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    }
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CloseIfOpen(&output[1]);
    CloseIfOpen(&input[0]);
    output_ = output[0];
    input_ = input[1];
    if (error != 0) {
        pid_ = -1;
        why_ = "cannot start " + arguments[0] + ": " + std::strerror(error);
        return;
    }
    started_ = true;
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
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) {
        Kill();
        return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

void ChildProcess::Terminate() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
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
