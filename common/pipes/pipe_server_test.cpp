#include "common/pipes/pipe_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/pipes/pipe_test_support.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"

namespace {

using haldor::testing::WaitUntil;
using pipe_testing::Bytes;
using pipe_testing::Frame;
using pipe_testing::MessageBody;
using pipe_testing::RawPeer;
using pipe_testing::RecordingConnection;
using pipe_testing::UniquePipeName;

// Commands of the test server (code 1000 + these): run on the accept thread, which alone
// touches the connection list.
enum TestCommand : LONG {
    kCountConnections = 0,
    kCountActiveConnections = 1,
    kGreetEveryone = 2,
};

class TestServer : public CJXPipesServer {
public:
    TestServer() : CJXPipesServer(0) {}
    ~TestServer() override { Stop(0); }

    CJXPipesConn* CreateConnection() override {
        return m_refuseClients ? nullptr : new RecordingConnection;
    }
    void OnConnectionAdded(CJXPipesConn* connection) override {
        std::lock_guard lock(m_mutex);
        m_added.emplace_back(static_cast<RecordingConnection*>(connection));
    }
    INT ShouldReap(CJXPipesConn*) override { return m_reap; }
    HRESULT OnCommand(LONG command) override {
        m_lastCommand = command;
        switch (command) {
            case kCountConnections:
                return static_cast<HRESULT>(m_connections.size());
            case kCountActiveConnections: {
                HRESULT active = 0;
                for (auto& connection : m_connections) {
                    active += connection->IsActive() ? 1 : 0;
                }
                return active;
            }
            case kGreetEveryone:
                for (auto& connection : m_connections) {
                    connection->SendData(u"hello", 0, nullptr);
                }
                return S_OK;
            default:
                return command * 10;
        }
    }

    LONG Ask(LONG command) { return CallCommand(1000 + command); }
    // Waits until `count` connections have been added.
    bool WaitForAdded(std::size_t count) {
        return WaitUntil([&] { return Added().size() >= count; });
    }
    // Every connection ever added, kept alive here so tests can look at them afterwards.
    std::vector<ComPtr<RecordingConnection>> Added() {
        std::lock_guard lock(m_mutex);
        return m_added;
    }

    INT m_reap = 1;
    bool m_refuseClients = false;
    std::atomic<LONG> m_lastCommand{-1};

private:
    std::mutex m_mutex;
    std::vector<ComPtr<RecordingConnection>> m_added;
};

TEST(PipeServerTest, CommandIsAnsweredPromptlyWhileNoClientComes) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;  // never moves: only the command can end the wait for a client
    TestServer server;
    ASSERT_EQ(server.Start(UniquePipeName().c_str(), 0), S_OK);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1)) << "the accept thread polls";
        EXPECT_EQ(server.Ask(7), 70);
    }
}

TEST(PipeServerTest, CommandCodesAreRoutedByRange) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    ASSERT_EQ(server.Start(UniquePipeName().c_str(), 0), S_OK);
    struct Case {
        LONG code;
        LONG result;
        LONG onCommand;  // -1: OnCommand not called
    };
    const Case cases[] = {
        {2, E_UNEXPECTED, -1}, {500, E_UNEXPECTED, -1}, {999, E_UNEXPECTED, -1},
        {0, E_UNEXPECTED, -1}, {-3, E_UNEXPECTED, -1},  {1000, 0, 0},
        {1005, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        server.m_lastCommand = -1;
        EXPECT_EQ(server.CallCommand(c.code), c.result);
        EXPECT_EQ(server.m_lastCommand.load(), c.onCommand);
    }
    EXPECT_EQ(server.CallCommand(1), 0);
    ASSERT_TRUE(WaitUntil([&] { return !server.IsRunning(); }));
}

TEST(PipeServerTest, DepartedClientIsReapedOnlyWhenShouldReapAgrees) {
    for (INT reap : {1, 0}) {
        SCOPED_TRACE(reap);
        haldor::testing::Watchdog watchdog;
        TestServer server;
        server.m_reap = reap;
        const std::u16string name = UniquePipeName();
        ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
        RawPeer peer;
        ASSERT_TRUE(peer.Open(name));
        ASSERT_TRUE(server.WaitForAdded(1));
        EXPECT_EQ(server.Ask(kCountActiveConnections), 1);
        peer.Close();
        if (reap) {
            EXPECT_TRUE(WaitUntil([&] { return server.Ask(kCountConnections) == 0; }));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return server.Ask(kCountActiveConnections) == 0; }));
            EXPECT_EQ(server.Ask(kCountConnections), 1);
        }
    }
}

TEST(PipeServerTest, SimultaneousClientsEachGetAConnection) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    const std::u16string name = UniquePipeName();
    ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
    RawPeer first;
    RawPeer second;
    ASSERT_TRUE(first.Open(name));
    ASSERT_TRUE(second.Open(name));
    ASSERT_TRUE(server.WaitForAdded(2));
    EXPECT_EQ(server.Ask(kCountActiveConnections), 2);
    EXPECT_EQ(server.Ask(kGreetEveryone), S_OK);
    const Bytes greeting = Frame(MessageBody(u"hello"));
    for (RawPeer* peer : {&first, &second}) {
        Bytes wire;
        ASSERT_TRUE(peer->Read(greeting.size(), &wire));
        EXPECT_EQ(wire, greeting);
    }
    ASSERT_TRUE(first.Write(Frame(MessageBody(u"from first"))));
    ASSERT_TRUE(second.Write(Frame(MessageBody(u"from second"))));
    const auto added = server.Added();
    ASSERT_EQ(added.size(), 2u);
    for (const auto& connection : added) {
        ASSERT_TRUE(connection->WaitForMessages(1));
    }
    EXPECT_NE(added[0]->Messages()[0].header, added[1]->Messages()[0].header);
}

TEST(PipeServerTest, ClientsThatConnectWhileCommandsKeepComingAreAllServed) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    const std::u16string name = UniquePipeName();
    ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
    std::atomic<bool> done{false};
    std::thread commands([&] {
        while (!done) {
            server.Ask(7);
        }
    });
    constexpr std::size_t kClients = 12;
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (std::size_t i = 0; i < kClients; ++i) {
        peers.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(peers.back()->Open(name));
    }
    const bool allAdded = server.WaitForAdded(kClients);
    done = true;
    commands.join();
    ASSERT_TRUE(allAdded) << server.Added().size() << " of " << kClients << " clients added";
    // None was dropped on the way: each hears the greeting.
    EXPECT_EQ(server.Ask(kGreetEveryone), S_OK);
    const Bytes greeting = Frame(MessageBody(u"hello"));
    for (auto& peer : peers) {
        Bytes wire;
        ASSERT_TRUE(peer->Read(greeting.size(), &wire));
        EXPECT_EQ(wire, greeting);
    }
}

TEST(PipeServerTest, StopReturnsAfterEveryThreadHasEnded) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    const std::u16string name = UniquePipeName();
    ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
    RawPeer first;
    RawPeer second;
    ASSERT_TRUE(first.Open(name));
    ASSERT_TRUE(second.Open(name));
    ASSERT_TRUE(server.WaitForAdded(2));
    EXPECT_EQ(server.Stop(0), S_OK);
    EXPECT_FALSE(server.IsRunning());
    for (const auto& connection : server.Added()) {
        EXPECT_EQ(connection->Events(), "CDX");
        EXPECT_FALSE(connection->IsRunning());
    }
    EXPECT_EQ(first.ReadUntilClosed(), ERROR_BROKEN_PIPE);
    EXPECT_EQ(server.CallCommand(1000), E_FAIL);
}

TEST(PipeServerTest, StartOnARunningServerDropsItsClientsAndServesTheNewName) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    const std::u16string oldName = UniquePipeName();
    ASSERT_EQ(server.Start(oldName.c_str(), 0), S_OK);
    RawPeer oldPeer;
    ASSERT_TRUE(oldPeer.Open(oldName));
    ASSERT_TRUE(server.WaitForAdded(1));

    const std::u16string newName = UniquePipeName();
    ASSERT_EQ(server.Start(newName.c_str(), 0), S_OK);
    EXPECT_EQ(oldPeer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
    EXPECT_EQ(server.Ask(kCountConnections), 0);
    RawPeer newPeer;
    ASSERT_TRUE(newPeer.Open(newName));
    ASSERT_TRUE(server.WaitForAdded(2));
    EXPECT_EQ(server.Ask(kCountActiveConnections), 1);
}

TEST(PipeServerTest, ClientsBeyondTheCapAreTurnedAwayAndTheOthersServedOn) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    const std::u16string name = UniquePipeName();
    ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (std::size_t i = 0; i < CJXPipesServer::kMaxConnections; ++i) {
        peers.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(peers.back()->Open(name));
    }
    ASSERT_TRUE(server.WaitForAdded(CJXPipesServer::kMaxConnections));
    RawPeer refused;
    ASSERT_TRUE(refused.Open(name));
    EXPECT_EQ(refused.ReadUntilClosed(), ERROR_BROKEN_PIPE);
    EXPECT_EQ(server.Ask(kCountActiveConnections),
              static_cast<LONG>(CJXPipesServer::kMaxConnections));
    EXPECT_EQ(server.Added().size(), CJXPipesServer::kMaxConnections);

    // Everyone within the cap is still served, both ways.
    EXPECT_EQ(server.Ask(kGreetEveryone), S_OK);
    const Bytes greeting = Frame(MessageBody(u"hello"));
    for (auto& peer : peers) {
        Bytes wire;
        ASSERT_TRUE(peer->Read(greeting.size(), &wire));
        EXPECT_EQ(wire, greeting);
    }
    ASSERT_TRUE(peers.back()->Write(Frame(MessageBody(u"still here"))));
    ASSERT_TRUE(server.Added().back()->WaitForMessages(1));

    // Once a client has gone and its connection is reaped, the next one is taken in.
    peers.front()->Close();
    ASSERT_TRUE(WaitUntil([&] {
        return server.Ask(kCountConnections) ==
               static_cast<LONG>(CJXPipesServer::kMaxConnections - 1);
    }));
    RawPeer next;
    ASSERT_TRUE(next.Open(name));
    ASSERT_TRUE(server.WaitForAdded(CJXPipesServer::kMaxConnections + 1));
    ASSERT_TRUE(next.Write(Frame(MessageBody(u"let in"))));
    ASSERT_TRUE(server.Added().back()->WaitForMessages(1));
    EXPECT_EQ(server.Added().back()->Messages()[0].header, u"let in");
}

TEST(PipeServerTest, RefusedClientSeesItsPipeClosed) {
    haldor::testing::Watchdog watchdog;
    TestServer server;
    server.m_refuseClients = true;
    const std::u16string name = UniquePipeName();
    ASSERT_EQ(server.Start(name.c_str(), 0), S_OK);
    RawPeer peer;
    ASSERT_TRUE(peer.Open(name));
    EXPECT_EQ(peer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
    EXPECT_EQ(server.Ask(kCountConnections), 0);
}

TEST(PipeServerTest, DestroyingARunningServerEndsItsThreadAndConnections) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = UniquePipeName();
    auto server = std::make_unique<CJXPipesServer>(0);
    ASSERT_EQ(server->Start(name.c_str(), 0), S_OK);
    RawPeer peer;
    ASSERT_TRUE(peer.Open(name));
    ASSERT_TRUE(peer.Write(Frame(MessageBody(u"anyone?"))));
    server.reset();
    EXPECT_EQ(peer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
}

}  // namespace
