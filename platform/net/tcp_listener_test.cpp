#include "platform/net/tcp_listener.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/net/tcp_testing.h"

namespace {

using haldor::net::AcceptTcp;
using haldor::net::ListenTcp;

using haldor::net::ReceiveTcp;
using haldor::net::SendTcp;

// A listener on the first port from 2000 that nothing else holds, and that port.
HANDLE ListenOnAFreePort(WORD* port, const char* address = haldor::net::kLoopbackAddress) {
    for (WORD candidate = 2000; candidate < 3000; ++candidate) {
        int error = 0;
        if (HANDLE listener = ListenTcp(candidate, &error, address)) {
            *port = candidate;
            return listener;
        }
    }
    return nullptr;
}

TEST(TcpListenerTest, AWaitingConnectionSignalsTheListenerAndIsTakenOnce) {
    WORD port = 0;
    HANDLE listener = ListenOnAFreePort(&port);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(WaitForSingleObject(listener, 0), WAIT_TIMEOUT);
    int error = 0;
    EXPECT_EQ(AcceptTcp(listener, &error), nullptr);
    EXPECT_EQ(error, WSAEWOULDBLOCK);

    HANDLE client = tcp_testing::ConnectLoopback(port);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(WaitForSingleObject(listener, 10000), WAIT_OBJECT_0);
    std::uint32_t peer = 0;
    HANDLE connection = AcceptTcp(listener, &error, &peer);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(peer, 0x7F000001u) << "the peer's address, by which a service tells peers apart";
    EXPECT_EQ(AcceptTcp(listener, &error), nullptr);
    EXPECT_EQ(error, WSAEWOULDBLOCK);

    // The connection's handle signals once its peer has gone.
    EXPECT_EQ(WaitForSingleObject(connection, 0), WAIT_TIMEOUT);
    CloseHandle(client);
    EXPECT_EQ(WaitForSingleObject(connection, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(connection));
    EXPECT_TRUE(CloseHandle(listener));
}

TEST(TcpListenerTest, APortIsRefusedWhileHeldAndFreeOnceTheListenerIsClosed) {
    WORD port = 0;
    HANDLE listener = ListenOnAFreePort(&port);
    ASSERT_NE(listener, nullptr);
    int error = 0;
    EXPECT_EQ(ListenTcp(port, &error), nullptr);
    EXPECT_EQ(error, WSAEADDRINUSE);

    ASSERT_TRUE(CloseHandle(listener));
    HANDLE again = ListenTcp(port, &error);
    EXPECT_NE(again, nullptr);
    CloseHandle(again);
}

TEST(TcpListenerTest, RefusesPortZeroAndHandlesThatAreNoListener) {
    int error = 0;
    EXPECT_EQ(ListenTcp(0, &error), nullptr);
    EXPECT_EQ(error, WSAEINVAL);
    for (const char* address : {"", "localhost", "1.2.3", "::1"}) {
        error = 0;
        EXPECT_EQ(ListenTcp(2000, &error, address), nullptr) << address;
        EXPECT_EQ(error, WSAEINVAL) << address;
    }

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    error = 0;
    EXPECT_EQ(AcceptTcp(event, &error), nullptr);
    EXPECT_EQ(error, WSAEINVAL);
    error = 0;
    EXPECT_EQ(AcceptTcp(nullptr, &error), nullptr);
    EXPECT_EQ(error, WSAEINVAL);
    BYTE byte = 0;
    EXPECT_EQ(ReceiveTcp(event, &byte, 1, &error), -1);
    EXPECT_EQ(error, WSAEINVAL);
    EXPECT_EQ(SendTcp(event, &byte, 1, &error), -1);
    EXPECT_EQ(error, WSAEINVAL);
    CloseHandle(event);
}

// Bytes travel both ways without waiting; an empty read says "nothing yet", a read of 0 says the
// peer closed, and writing to a peer that went is an error, not a signal.
TEST(TcpListenerTest, ConnectionsReadAndWriteWithoutWaiting) {
    WORD port = 0;
    HANDLE listener = ListenOnAFreePort(&port);
    ASSERT_NE(listener, nullptr);
    HANDLE client = tcp_testing::ConnectLoopback(port);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(WaitForSingleObject(listener, 10000), WAIT_OBJECT_0);
    int error = 0;
    HANDLE connection = AcceptTcp(listener, &error);
    ASSERT_NE(connection, nullptr);

    BYTE buffer[8] = {};
    EXPECT_EQ(ReceiveTcp(connection, buffer, sizeof(buffer), &error), -1);
    EXPECT_EQ(error, WSAEWOULDBLOCK);
    const BYTE hello[] = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_EQ(SendTcp(client, hello, sizeof(hello), &error), 5);
    ASSERT_EQ(WaitForSingleObject(connection, 10000), WAIT_OBJECT_0);
    ASSERT_EQ(ReceiveTcp(connection, buffer, sizeof(buffer), &error), 5);
    EXPECT_EQ(std::string(buffer, buffer + 5), "hello");

    CloseHandle(client);
    ASSERT_EQ(WaitForSingleObject(connection, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ReceiveTcp(connection, buffer, sizeof(buffer), &error), 0);
    int result = 0;
    for (int attempt = 0; attempt < 100 && result >= 0; ++attempt) {
        result = SendTcp(connection, hello, sizeof(hello), &error);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, WSAECONNRESET);
    CloseHandle(connection);
    CloseHandle(listener);
}

// A listener on the loopback address is out of reach of the machine's other addresses; one on
// every address is reached through them.
TEST(TcpListenerTest, TheLoopbackListenerRefusesOtherAddressesOfTheMachine) {
    const std::string outside = tcp_testing::NonLoopbackAddress();
    if (outside.empty()) {
        GTEST_SKIP() << "this machine has no address beside the loopback one";
    }
    WORD port = 0;
    HANDLE loopback = ListenOnAFreePort(&port);
    ASSERT_NE(loopback, nullptr);
    EXPECT_EQ(tcp_testing::ConnectTcp(outside.c_str(), port), nullptr);
    CloseHandle(loopback);

    HANDLE everywhere = ListenOnAFreePort(&port, "0.0.0.0");
    ASSERT_NE(everywhere, nullptr);
    HANDLE client = tcp_testing::ConnectTcp(outside.c_str(), port);
    EXPECT_NE(client, nullptr);
    EXPECT_EQ(WaitForSingleObject(everywhere, 10000), WAIT_OBJECT_0);
    CloseHandle(client);
    CloseHandle(everywhere);
}

}  // namespace
