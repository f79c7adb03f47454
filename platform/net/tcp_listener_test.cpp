#include "platform/net/tcp_listener.h"

#include <gtest/gtest.h>

#include "platform/kernel/events.h"
#include "platform/kernel/wait.h"
#include "platform/net/tcp_testing.h"

namespace {

using haldor::net::AcceptTcp;
using haldor::net::ListenTcp;

// A listener on the first port from 2000 that nothing else holds, and that port.
HANDLE ListenOnAFreePort(WORD* port) {
    for (WORD candidate = 2000; candidate < 3000; ++candidate) {
        int error = 0;
        if (HANDLE listener = ListenTcp(candidate, &error)) {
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
    HANDLE connection = AcceptTcp(listener, &error);
    ASSERT_NE(connection, nullptr);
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

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    error = 0;
    EXPECT_EQ(AcceptTcp(event, &error), nullptr);
    EXPECT_EQ(error, WSAEINVAL);
    error = 0;
    EXPECT_EQ(AcceptTcp(nullptr, &error), nullptr);
    EXPECT_EQ(error, WSAEINVAL);
    CloseHandle(event);
}

}  // namespace
