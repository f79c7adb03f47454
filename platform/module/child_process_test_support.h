// Helper programs run by tests as child processes, started from an argument vector and never
// through a shell, so that no path or argument is ever read as shell syntax. Test code only.
//
// Every wait is bounded by real time (kRealTimeLimit unless given): a helper that hangs fails
// the test instead of the run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/test_watchdog.h"

namespace haldor::testing {

struct ChildProcessOptions {
    // Standard input on a pipe that Write feeds; otherwise the child inherits this process's.
    bool withInput = false;
    // Standard error into the same pipe as standard output; otherwise inherited.
    bool mergeStandardError = false;
};

// A running helper program: its standard output on a pipe, read by ReadLine and ReadAll. It
// inherits the environment. It leads a process group of its own: when it is killed, or once it
// has ended, whatever it started and left in its group is killed too. A child still running
// when the object goes is killed; so is every child when a watchdog aborts the test, and when
// the thread that started it ends, the process ending in any way included (the kernel ends it).
// So a child is started from a thread that outlives it: the test's own.
class ChildProcess {
public:
    // arguments[0] is the program: a path, or a bare name looked for in PATH.
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          ChildProcessOptions options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started (missing, not executable); then `why`
    // says so, ReadLine and ReadAll answer nothing and Wait answers -1.
    bool started() const { return started_; }
    const std::string& why() const { return why_; }
    pid_t pid() const { return pid_; }

    // The next line the child prints, without its line feed; what came before the end of its
    // output or the limit when no line feed comes.
    std::string ReadLine(std::chrono::milliseconds limit = kRealTimeLimit);
    // Everything the child prints until it closes its output (or the limit passes).
    std::string ReadAll(std::chrono::milliseconds limit = kRealTimeLimit);
    // Reads lines until one holds `text`; every line read is added to `log`. False when the
    // output ends first (or a line does not come in time).
    bool ReadUntil(std::string_view text, std::string& log);

    // To the child's standard input (withInput only); false when it could not all be written.
    bool Write(std::string_view bytes);
    // Ends the child's standard input: it reads the end of the file.
    void CloseInput();

    // The exit code once the child ends on its own; -1 when a signal ended it, or when it still
    // runs at the limit (it is killed then).
    int Wait(std::chrono::milliseconds limit = kRealTimeLimit);
    // Ends the child and its group with SIGKILL and reaps it.
    void Kill();
    // Asks the child to end with SIGTERM; Wait then tells how it ended.
    void Terminate();

private:
    // Reads what is there into buffered_, waiting until `deadline`; false at the end of the
    // output or the deadline.
    bool ReadMore(std::chrono::steady_clock::time_point deadline);
    // Collects the ended child (its wait status into `status` when not null) and forgets it.
    void Reap(int* status);

    pid_t pid_ = -1;
    bool started_ = false;
    std::string why_;
    int output_ = -1;
    int input_ = -1;
    std::string buffered_;
};

struct ProgramResult {
    // As ChildProcess::Wait answers; -1 also when the program could not be started.
    int exitCode = -1;
    // Its standard output, and its standard error when merged.
    std::string output;
};

// Whether the process `pid` (any process, not only a child) has ended or ends within `limit`.
bool ProcessEnds(pid_t pid, std::chrono::milliseconds limit = kRealTimeLimit);

// Runs a program to its end and answers its exit code and output.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         ChildProcessOptions options = {},
                         std::chrono::milliseconds limit = kRealTimeLimit);

}  // namespace haldor::testing
