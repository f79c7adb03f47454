// Two processes talking through a pipe: this test serves the name and the helper program
// (pipe_test_peer_main.cpp) connects to it as a client.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "common/pipes/pipe_server.h"
#include "common/pipes/pipe_test_support.h"
#include "platform/clock/test_watchdog.h"

extern char** environ;

namespace {

using pipe_testing::Bytes;
using pipe_testing::RecordingConnection;

// The helper program as a child process, killed if it is still there at the end.
class PeerProcess {
public:
    explicit PeerProcess(const std::u16string& pipeName) {
        std::string path = HALDOR_PIPE_PEER_PATH;
        std::string name(pipeName.begin(), pipeName.end());
        char* argv[] = {path.data(), name.data(), nullptr};
        if (posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            ADD_FAILURE() << "cannot start " << path;
            m_pid = -1;
        }
    }
    ~PeerProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t pid() const { return m_pid; }

    // The exit code, or -1 when the process did not end in time.
    int WaitForExit() {
        int status = 0;
        const bool ended =
            haldor::testing::WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
        if (!ended) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
};

class ServerForPeer : public CJXPipesServer {
public:
    ServerForPeer() : CJXPipesServer(0) {}
    ~ServerForPeer() override { Stop(0); }

    CJXPipesConn* CreateConnection() override { return new RecordingConnection; }
    void OnConnectionAdded(CJXPipesConn* connection) override {
        std::lock_guard lock(m_mutex);
        m_connection = static_cast<RecordingConnection*>(connection);
    }

    ComPtr<RecordingConnection> Connection() {
        std::lock_guard lock(m_mutex);
        return m_connection;
    }

private:
    std::mutex m_mutex;
    ComPtr<RecordingConnection> m_connection;
};

TEST(PipeProcessesTest, TwoProcessesExchangeMessagesThroughAConnection) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = pipe_testing::UniquePipeName();
    ServerForPeer server;
    ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
    PeerProcess peer(name);
    ASSERT_GT(peer.pid(), 0);

    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return server.Connection() != nullptr; }));
    ComPtr<RecordingConnection> connection = server.Connection();
    ASSERT_TRUE(connection->WaitForMessages(1));
    EXPECT_EQ(connection->Messages()[0].header, u"hello");
    EXPECT_EQ(connection->Messages()[0].payload, (Bytes{'c', 'h', 'i', 'l', 'd'}));
    DWORD clientPid = 0;
    ASSERT_TRUE(connection->GetClientProcessId(&clientPid));
    EXPECT_EQ(clientPid, static_cast<DWORD>(peer.pid()));

    // A payload large enough to take several reads and writes on both sides.
    Bytes payload(1 << 20);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<BYTE>(i * 7 + 1);
    }
    ASSERT_EQ(connection->SendData(u"ping", static_cast<UINT>(payload.size()), payload.data()),
              S_OK);
    ASSERT_TRUE(connection->WaitForMessages(2));
    EXPECT_EQ(connection->Messages()[1].header, u"pong");
    EXPECT_EQ(connection->Messages()[1].payload, payload);

    ASSERT_EQ(connection->SendData(u"bye", 0, nullptr), S_OK);
    EXPECT_EQ(peer.WaitForExit(), 0);
    // The link ends with the child; the server may reap the connection right after ("CDX").
    EXPECT_TRUE(connection->WaitUntil([&] { return connection->Events().starts_with("CD"); }));
}

}  // namespace
