// Pipes between this test process and a second one (ipc_test_peer_main.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/hresult.h"
#include "platform/ipc/ipc_test_support.h"
#include "platform/ipc/named_pipes.h"

extern char** environ;

namespace {

using ipc_test::Event;
using ipc_test::kLimitMs;

// The peer program as a second process; killed at the end if it still runs.
class PeerProcess {
public:
    PeerProcess(const char* mode, const std::u16string& pipeName) {
        const std::string name(pipeName.begin(), pipeName.end());
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2 failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string path = HALDOR_IPC_PEER_PATH;
        char* argv[] = {path.data(), const_cast<char*>(mode), const_cast<char*>(name.c_str()),
                        nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) != 0) {
            ADD_FAILURE() << "cannot start " << path;
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = out[0];
    }
    ~PeerProcess() {
        Kill();
        close(output_);
    }

    pid_t pid() const { return pid_; }

    // The next line the peer printed, without its line feed; empty when none came in time.
    std::string ReadLine() {
        std::string line;
        char c;
        while (true) {
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(kLimitMs)) != 1 || read(output_, &c, 1) != 1) {
                return line;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
    }

    // The exit code once the peer has ended on its own; -1 when it did not in time.
    int ExitCode() {
        for (DWORD waited = 0; waited < kLimitMs; waited += 5) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(5000);
        }
        return -1;
    }

    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

TEST(PipeProcesses, ClientProcessTalksToThisServer) {
    const std::u16string name = ipc_test::UniquePipeName("process-client");
    HANDLE server = ipc_test::CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Event connected;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.handle;
    if (!ConnectNamedPipe(server, &overlapped)) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    PeerProcess client("client", name);
    ASSERT_EQ(WaitForSingleObject(connected.handle, kLimitMs), WAIT_OBJECT_0);
    DWORD pid = 0;
    ASSERT_TRUE(GetNamedPipeClientProcessId(server, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(client.pid()));
    ASSERT_TRUE(GetNamedPipeServerProcessId(server, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(getpid()));

    const std::string ping = "ping " + std::to_string(client.pid());
    EXPECT_EQ(ipc_test::ReadExactly(server, ping.size()), ping);
    ipc_test::WriteAll(server, "pong");
    EXPECT_EQ(client.ExitCode(), 0);
    EXPECT_EQ(ipc_test::ReadError(server), ERROR_BROKEN_PIPE);
    CloseHandle(server);
}

TEST(PipeProcesses, NameServedByAnotherProcessIsRefusedUntilItDies) {
    const std::u16string name = ipc_test::UniquePipeName("process-server");
    PeerProcess server("serve", name);
    ASSERT_EQ(server.ReadLine(), "ready");

    EXPECT_EQ(ipc_test::CreateServer(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(WaitNamedPipeW(name.c_str(), kLimitMs));
    HANDLE client = ipc_test::OpenClient(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    DWORD pid = 0;
    ASSERT_TRUE(GetNamedPipeServerProcessId(client, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(server.pid()));
    EXPECT_EQ(ipc_test::ReadExactly(client, 5), "hello");

    // A server that dies leaves its socket behind: clients find it busy, and the next server
    // takes the name over.
    server.Kill();
    EXPECT_EQ(ipc_test::ReadError(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
    EXPECT_EQ(ipc_test::OpenClient(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);

    HANDLE successor = ipc_test::CreateServer(name);
    ASSERT_NE(successor, INVALID_HANDLE_VALUE);
    client = ipc_test::OpenClient(name);
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    CloseHandle(client);
    CloseHandle(successor);
}

}  // namespace
