#include "common/globals/winsock_guard.h"

#include <gtest/gtest.h>

#include "platform/net/winsock_startup.h"
#include "platform/net/winsock_testing.h"

namespace {

class WinsockGuardTest : public ::testing::Test {
protected:
    void SetUp() override { winsock_testing::Reset(); }
    void TearDown() override { winsock_testing::Reset(); }
};

TEST_F(WinsockGuardTest, Version22IsKeptUntilExitAndStartedOnlyOnce) {
    {
        WinsockGuard guard;
        EXPECT_FALSE(guard.IsStarted());
        EXPECT_TRUE(guard.Start());
        EXPECT_TRUE(guard.Start());
        EXPECT_TRUE(guard.IsStarted());
        const winsock_testing::Calls calls = winsock_testing::GetCalls();
        EXPECT_EQ(calls.startups, 1);
        EXPECT_EQ(calls.cleanups, 0);
        EXPECT_EQ(calls.outstanding, 1);
    }
    const winsock_testing::Calls calls = winsock_testing::GetCalls();
    EXPECT_EQ(calls.cleanups, 1);
    EXPECT_EQ(calls.outstanding, 0);
}

TEST_F(WinsockGuardTest, AnotherVersionIsCleanedUpAtOnceAndNotAgainAtExit) {
    winsock_testing::SetHighestVersion(MAKEWORD(1, 1));
    {
        WinsockGuard guard;
        EXPECT_FALSE(guard.Start());
        EXPECT_FALSE(guard.IsStarted());
        const winsock_testing::Calls calls = winsock_testing::GetCalls();
        EXPECT_EQ(calls.startups, 1);
        EXPECT_EQ(calls.cleanups, 1);
        EXPECT_EQ(calls.outstanding, 0);
    }
    EXPECT_EQ(winsock_testing::GetCalls().cleanups, 1);
}

TEST_F(WinsockGuardTest, AFailedStartIsNeitherKeptNorCleanedUp) {
    winsock_testing::SetStartupError(WSAVERNOTSUPPORTED);
    {
        WinsockGuard guard;
        EXPECT_FALSE(guard.Start());
        // A later start-up tries again, since nothing was kept.
        winsock_testing::SetStartupError(0);
        EXPECT_TRUE(guard.Start());
    }
    const winsock_testing::Calls calls = winsock_testing::GetCalls();
    EXPECT_EQ(calls.startups, 1);
    EXPECT_EQ(calls.cleanups, 1);
    EXPECT_EQ(calls.outstanding, 0);
}

}  // namespace
