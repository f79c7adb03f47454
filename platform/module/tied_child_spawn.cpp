#include "platform/module/tied_child_spawn.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

extern char** environ;

namespace haldor::tied_child {
namespace {

// The thread children are started from. It is never let go, so it ends only with the process,
// and with it every child it started.
class StarterThread {
public:
    StarterThread() : m_thread([this] { Serve(); }) { m_thread.detach(); }

    // Runs `work` on the thread and waits until it has run; callers take turns.
    void Run(const std::function<void()>& work) {
        std::lock_guard turn(m_turn);
        std::unique_lock lock(m_mutex);
        m_work = &work;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_work == nullptr; });
    }

private:
    void Serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_work != nullptr; });
            (*m_work)();
            m_work = nullptr;
            m_changed.notify_all();
        }
    }

    std::mutex m_turn;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()>* m_work = nullptr;
    std::thread m_thread;  // last: it starts once the members it uses exist
};

StarterThread& Starter() {
    static StarterThread* const starter = new StarterThread;
    return *starter;
}

// Everything the child needs, made before the fork: between the fork and the exec the child of
// a threaded process may only make calls that take no lock.
struct PreparedStart {
    std::vector<std::string> texts;
    std::vector<char*> argv;
    std::vector<std::string> variables;
    std::vector<char*> envp;
    sigset_t mask{};
    pid_t parent = 0;
    int report = -1;  // where the child writes the errno of a failed start
};

[[noreturn]] void FailInChild(int report, int error) {
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

[[noreturn]] void RunChild(const SpawnRequest& request, const PreparedStart& start) {
    sigprocmask(SIG_SETMASK, &start.mask, nullptr);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        FailInChild(start.report, errno);
    }
    // The parent may have ended before the signal was asked for: nobody would send it then.
    if (getppid() != start.parent) {
        FailInChild(start.report, ESRCH);
    }
    if (request.ownProcessGroup && setpgid(0, 0) != 0) {
        FailInChild(start.report, errno);
    }
    for (const auto& [from, to] : request.descriptors) {
        const int moved = from == to ? fcntl(to, F_SETFD, 0) : dup2(from, to);
        if (moved < 0) {
            FailInChild(start.report, errno);
        }
    }
    char* const* argv = start.argv.data();
    if (request.searchPath) {
        execvpe(argv[0], argv, start.envp.data());
    } else {
        execve(argv[0], argv, start.envp.data());
    }
    FailInChild(start.report, errno);
}

// This process's environment with the request's variables in place of those of the same names.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& replacements) {
    auto nameOf = [](const std::string& variable) {
        return variable.substr(0, variable.find('='));
    };
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (std::none_of(replacements.begin(), replacements.end(),
                         [&](const std::string& r) { return nameOf(r) == nameOf(text); })) {
            variables.push_back(text);
        }
    }
    variables.insert(variables.end(), replacements.begin(), replacements.end());
    return variables;
}

// The errno the child reported, or 0 when the program started (the report's end closed on exec).
int ReadReport(int report) {
    int error = 0;
    ssize_t got;
    while ((got = read(report, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

pid_t Spawn(const SpawnRequest& request, int* error) {
    if (request.arguments.empty()) {
        *error = EINVAL;
        return -1;
    }
    PreparedStart start;
    start.texts = request.arguments;
    for (std::string& text : start.texts) {
        start.argv.push_back(text.data());
    }
    start.argv.push_back(nullptr);
    start.variables = ChildEnvironment(request.environment);
    for (std::string& variable : start.variables) {
        start.envp.push_back(variable.data());
    }
    start.envp.push_back(nullptr);
    pthread_sigmask(SIG_BLOCK, nullptr, &start.mask);
    start.parent = getpid();
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = errno;
        return -1;
    }
    // The child's end above every descriptor a move makes, so that no move overwrites it.
    int highest = 2;
    for (const auto& [from, to] : request.descriptors) {
        highest = std::max(highest, to);
    }
    const int reportEnd = fcntl(report[1], F_DUPFD_CLOEXEC, highest + 1);
    close(report[1]);
    if (reportEnd < 0) {
        *error = errno;
        close(report[0]);
        return -1;
    }
    start.report = reportEnd;

    pid_t pid = -1;
    int forkError = 0;
    const std::function<void()> startChild = [&] {
        pid = fork();
        if (pid == 0) {
            RunChild(request, start);
        }
        forkError = errno;
    };
    if (request.tiedToCallingThread) {
        startChild();
    } else {
        Starter().Run(startChild);
    }
    close(reportEnd);
    if (pid < 0) {
        close(report[0]);
        *error = forkError;
        return -1;
    }
    const int startError = ReadReport(report[0]);
    close(report[0]);
    if (startError != 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        *error = startError;
        return -1;
    }
    return pid;
}

}  // namespace haldor::tied_child
