#include "outputs/cameras_share.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_testing.h"

namespace {

using haldor::testing::WaitUntil;

// A service started on the first free port from 2000, as the "camshare" switch searches.
std::unique_ptr<CCamerasShare> StartOnAFreePort() {
    for (WORD port = 2000; port < 3000; ++port) {
        auto service = std::make_unique<CCamerasShare>();
        if (SUCCEEDED(service->Start(port))) {
            return service;
        }
    }
    return nullptr;
}

// Waits until the service closes the peer's connection (it sends nothing, so the connection
// only signals once closed); true when it did within the real-time limit.
bool ClosedByTheService(HANDLE peer) {
    return WaitForSingleObject(peer, 20000) == WAIT_OBJECT_0;
}

TEST(CamerasShareTest, ATakenPortFailsTheStartSoTheNextPortIsTried) {
    std::unique_ptr<CCamerasShare> first = StartOnAFreePort();
    ASSERT_NE(first, nullptr);
    CCamerasShare second;
    EXPECT_EQ(second.Start(first->Port()), HRESULT_FROM_WIN32(WSAEADDRINUSE));
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(first->Start(first->Port()), E_UNEXPECTED);
}

TEST(CamerasShareTest, DeletingTheServiceEndsItsThreadClosesItsPeersAndFreesThePort) {
    std::unique_ptr<CCamerasShare> service = StartOnAFreePort();
    ASSERT_NE(service, nullptr);
    const WORD port = service->Port();
    EXPECT_TRUE(service->IsRunning());
    HANDLE peer = tcp_testing::ConnectLoopback(port);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return service->ConnectionCount() == 1; }));

    service.reset();
    EXPECT_TRUE(ClosedByTheService(peer));
    CloseHandle(peer);
    int error = 0;
    HANDLE again = haldor::net::ListenTcp(port, &error);
    EXPECT_NE(again, nullptr) << error;
    CloseHandle(again);
}

TEST(CamerasShareTest, PeersBeyondTheLimitAreTurnedAway) {
    std::unique_ptr<CCamerasShare> service = StartOnAFreePort();
    ASSERT_NE(service, nullptr);
    std::vector<HANDLE> peers;
    for (std::size_t i = 0; i < CCamerasShare::kMaxConnections; ++i) {
        peers.push_back(tcp_testing::ConnectLoopback(service->Port()));
        ASSERT_NE(peers.back(), nullptr);
    }
    ASSERT_TRUE(WaitUntil([&] {
        return service->ConnectionCount() == static_cast<LONG>(CCamerasShare::kMaxConnections);
    }));
    HANDLE extra = tcp_testing::ConnectLoopback(service->Port());
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(ClosedByTheService(extra));
    EXPECT_EQ(service->ConnectionCount(), static_cast<LONG>(CCamerasShare::kMaxConnections));
    CloseHandle(extra);
    service.reset();
    for (HANDLE peer : peers) {
        CloseHandle(peer);
    }
}

TEST(CamerasShareTest, AServiceNeverStartedIsDeletedWithoutAThread) {
    auto service = std::make_unique<CCamerasShare>();
    EXPECT_FALSE(service->IsRunning());
    EXPECT_EQ(service->ConnectionCount(), 0);
    EXPECT_EQ(service->Port(), 0);
    service.reset();
}

}  // namespace
