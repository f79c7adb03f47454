#include "outputs/haldor_cam_format.h"

#include <gtest/gtest.h>

#include <thread>

#include "outputs/camera_client_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::testing::WaitUntil;
using outputs_testing::OpenCameraClient;
using outputs_testing::ReadUntilDropped;

TEST(HaldorCamFormatTest, NamesThePipeAndMutexAfterTheChannel) {
    EXPECT_EQ(CHaldorCamFormat::PipeName(u"Haldor_1_staticsource"),
              u"\\\\.\\pipe\\Ostrel_JXForkProcServ_Haldor_1_staticsource_VIDEO");
    EXPECT_EQ(CHaldorCamFormat::MutexName(u"HaldorCustom_studio"),
              u"Ostrel_JXForkProcServMutex_HaldorCustom_studio_VIDEO");
}

TEST(HaldorCamFormatTest, AcceptsAClientOnTheChannelAndStopDropsIt) {
    CHaldorCamFormat server;
    ASSERT_EQ(server.Start(u"accepts"), S_OK);
    HANDLE client = OpenCameraClient(CHaldorCamFormat::PipeName(u"accepts"));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));

    EXPECT_EQ(server.Stop(0), S_OK);
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    // No server takes clients on the name any more.
    EXPECT_EQ(CreateFileW(CHaldorCamFormat::PipeName(u"accepts").GetString(), GENERIC_READ, 0,
                          nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    CloseHandle(client);
}

TEST(HaldorCamFormatTest, HoldsTheChannelMutexWhileServing) {
    CHaldorCamFormat server;
    ASSERT_EQ(server.Start(u"held"), S_OK);
    HANDLE other = CreateMutexW(nullptr, FALSE, CHaldorCamFormat::MutexName(u"held").GetString());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Owned by the thread that started the server, so another thread cannot take it.
    DWORD waited = WAIT_FAILED;
    std::thread([&] { waited = WaitForSingleObject(other, 0); }).join();
    EXPECT_EQ(waited, WAIT_TIMEOUT);
    CloseHandle(other);
}

TEST(HaldorCamFormatTest, ServingAnotherChannelDropsTheClientsOfTheFirst) {
    CHaldorCamFormat server;
    ASSERT_EQ(server.Start(u"first"), S_OK);
    HANDLE client = OpenCameraClient(CHaldorCamFormat::PipeName(u"first"));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));

    ASSERT_EQ(server.Start(u"second"), S_OK);
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
    HANDLE next = OpenCameraClient(CHaldorCamFormat::PipeName(u"second"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));
    CloseHandle(next);
}

TEST(HaldorCamFormatTest, DestroyingAServerWithAClientEndsItsThreadsAndTheConnection) {
    HANDLE client = nullptr;
    {
        CHaldorCamFormat server;
        ASSERT_EQ(server.Start(u"destroyed"), S_OK);
        client = OpenCameraClient(CHaldorCamFormat::PipeName(u"destroyed"));
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));
    }
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
}

TEST(HaldorCamFormatTest, KeepsItsSourceText) {
    CHaldorCamFormat server;
    EXPECT_EQ(server.GetSource(), u"");
    server.SetSource(u"scene:2");
    EXPECT_EQ(server.GetSource(), u"scene:2");
}

}  // namespace
