// A helper program for the child-process test support's own tests.
//   args <a>...        prints each argument on a line of its own
//   echo               copies its standard input to its standard output
//   exit <n> <text>    prints <text> on standard error and exits with <n>
//   handshake <path> <text>
//                      writes <text> to <path>, sets the event passed as descriptor 3, waits
//                      for the one passed as descriptor 4 and exits with 0
//   wait               prints its process id and waits until it is killed
//   parent             starts "wait" of this program through the platform's process start
//                      and waits until it is killed
//   folder             makes a test's temporary folder, prints its path and exits with 0
//   folder-and-wait    the same, then waits until it is killed
//   stream-echo        sends back what it receives on descriptor 3 through descriptor 4, then
//                      forks a child that waits to be killed, sends that one's process id and a
//                      NUL the same way and waits until it is killed: a piped child
//                      (piped_child.h) with a helper of its own
//   abort              starts a shell that starts a sleep, prints the shell's and the sleep's
//                      process ids and the path of a temporary folder on a line, and lets a
//                      watchdog abort it
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock/test_watchdog.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/module/child_process_test_support.h"
#include "platform/module/process_start.h"

namespace {

[[noreturn]] void WaitToBeKilled() {
    for (;;) {
        pause();
    }
}

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "wait") == 0) {
        PrintLine(std::to_string(getpid()));
        WaitToBeKilled();
    }
    if (argc == 2 && std::strcmp(argv[1], "parent") == 0) {
        if (StartChildProcess({CString(argv[0]), CString(u"wait")}, {}) == nullptr) {
            return 5;
        }
        WaitToBeKilled();
    }
    if (argc == 2 &&
        (std::strcmp(argv[1], "folder") == 0 || std::strcmp(argv[1], "folder-and-wait") == 0)) {
        const haldor::testing::TemporaryFolder folder;
        PrintLine(folder.path().string());
        if (std::strcmp(argv[1], "folder") == 0) {
            return 0;
        }
        WaitToBeKilled();
    }
    if (argc == 2 && std::strcmp(argv[1], "abort") == 0) {
        haldor::testing::ChildProcess shell({"sh", "-c", "sleep 600 & echo $!; wait"});
        const std::string sleeper = shell.ReadLine();
        const haldor::testing::TemporaryFolder folder;
        PrintLine(std::to_string(shell.pid()) + " " + sleeper + " " + folder.path().string());
        const haldor::testing::Watchdog watchdog(std::chrono::milliseconds(1));
        WaitToBeKilled();
    }
    if (argc >= 2 && std::strcmp(argv[1], "args") == 0) {
        for (int i = 2; i < argc; ++i) {
            std::printf("%s\n", argv[i]);
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "echo") == 0) {
        char chunk[4096];
        ssize_t got;
        while ((got = read(STDIN_FILENO, chunk, sizeof chunk)) > 0) {
            if (write(STDOUT_FILENO, chunk, static_cast<std::size_t>(got)) != got) {
                return 1;
            }
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "stream-echo") == 0) {
        char chunk[4096];
        const ssize_t got = read(3, chunk, sizeof chunk);
        if (got <= 0 || write(4, chunk, static_cast<std::size_t>(got)) != got) {
            return 1;
        }
        const pid_t waiter = fork();
        if (waiter == 0) {
            WaitToBeKilled();
        }
        const std::string id = std::to_string(waiter);
        if (write(4, id.data(), id.size() + 1) != static_cast<ssize_t>(id.size() + 1)) {
            return 1;
        }
        WaitToBeKilled();
    }
    if (argc == 4 && std::strcmp(argv[1], "exit") == 0) {
        std::fprintf(stderr, "%s\n", argv[3]);
        return std::atoi(argv[2]);
    }
    if (argc == 4 && std::strcmp(argv[1], "handshake") == 0) {
        const int file = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::size_t length = std::strlen(argv[3]);
        if (file < 0 || write(file, argv[3], length) != static_cast<ssize_t>(length)) {
            return 2;
        }
        close(file);
        const std::uint64_t one = 1;
        std::uint64_t counter = 0;
        if (write(3, &one, sizeof one) != sizeof one) {
            return 3;
        }
        // The event's descriptor may be non-blocking: wait for it to turn readable.
        pollfd stop{4, POLLIN, 0};
        if (poll(&stop, 1, -1) != 1 || read(4, &counter, sizeof counter) != sizeof counter) {
            return 4;
        }
        return 0;
    }
    std::fputs(
        "usage: child_process_test_helper args|echo|exit|handshake|wait|parent|folder|"
        "folder-and-wait|stream-echo|abort ...\n",
        stderr);
    return 100;
}
