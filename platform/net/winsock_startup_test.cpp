#include "platform/net/winsock_startup.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/net/winsock_testing.h"

namespace {

class WinsockStartupTest : public ::testing::Test {
protected:
    void SetUp() override { winsock_testing::Reset(); }
    void TearDown() override { winsock_testing::Reset(); }
};

TEST_F(WinsockStartupTest, GrantsTheVersionAskedForUpToTheHighest) {
    const struct {
        WORD highest;
        WORD requested;
        WORD granted;
    } cases[] = {
        {MAKEWORD(2, 2), MAKEWORD(2, 2), MAKEWORD(2, 2)},
        {MAKEWORD(2, 2), MAKEWORD(1, 1), MAKEWORD(1, 1)},
        {MAKEWORD(2, 2), MAKEWORD(3, 0), MAKEWORD(2, 2)},
        {MAKEWORD(1, 1), MAKEWORD(2, 2), MAKEWORD(1, 1)},
        // The major version decides before the minor one.
        {MAKEWORD(2, 0), MAKEWORD(1, 9), MAKEWORD(1, 9)},
    };
    for (const auto& c : cases) {
        winsock_testing::SetHighestVersion(c.highest);
        WSADATA data{};
        ASSERT_EQ(WSAStartup(c.requested, &data), 0);
        EXPECT_EQ(data.wVersion, c.granted);
        EXPECT_EQ(data.wHighVersion, c.highest);
        EXPECT_EQ(WSACleanup(), 0);
    }
}

TEST_F(WinsockStartupTest, EachStartIsUndoneByOneCleanup) {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(winsock_testing::GetCalls().outstanding, 2);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    const winsock_testing::Calls calls = winsock_testing::GetCalls();
    EXPECT_EQ(calls.startups, 2);
    EXPECT_EQ(calls.cleanups, 3);
    EXPECT_EQ(calls.outstanding, 0);
}

TEST_F(WinsockStartupTest, FailedStartsCountNothingAndLeaveTheDataAlone) {
    WSADATA data{};
    data.wVersion = 0x7777;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
    winsock_testing::SetStartupError(WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(data.wVersion, 0x7777);
    EXPECT_EQ(winsock_testing::GetCalls().startups, 0);
    EXPECT_EQ(winsock_testing::GetCalls().outstanding, 0);
}

}  // namespace
