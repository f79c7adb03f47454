// Two processes talking through a pipe: this test serves the name and the helper program
// (pipe_test_peer_main.cpp) connects to it as a client.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "common/pipes/pipe_server.h"
#include "common/pipes/pipe_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/module/child_process_test_support.h"

namespace {

using pipe_testing::Bytes;
using pipe_testing::RecordingConnection;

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
    // The helper program as a child process, killed if it is still there at the end.
    haldor::testing::ChildProcess peer(
        {HALDOR_PIPE_PEER_PATH, std::string(name.begin(), name.end())});
    ASSERT_TRUE(peer.started()) << peer.why();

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
    EXPECT_EQ(peer.Wait(), 0);
    // The link ends with the child; the server may reap the connection right after ("CDX").
    EXPECT_TRUE(connection->WaitUntil([&] { return connection->Events().starts_with("CD"); }));
}

}  // namespace
