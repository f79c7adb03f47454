#include "engines/companions/audio_proxy_server.h"
#include "engines/companions/companions_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait.h"
#include "platform/ui/message_queue.h"

namespace haldor::companions::testing {
namespace {

constexpr DWORD kRealLimitMs = 20000;

class AudioProxyServerTest : public CompanionsTest {
protected:
    ComPtr<IZorvicAudioProxyServer> StartedServer() {
        auto server = Create<IZorvicAudioProxyServer>(CLSID_ZorvicAudioProxyServer);
        EXPECT_EQ(server->SetName(u"Zorvic_AudioProxy_5F0C"), S_OK);
        EXPECT_EQ(server->SetValue(-1), S_OK);
        EXPECT_EQ(server->Start(), S_OK);
        return server;
    }

    haldor::testing::Watchdog watchdog;
};

TEST_F(AudioProxyServerTest, ItsThreadEndsOnWmQuitToItsThreadId) {
    auto server = StartedServer();
    EXPECT_EQ(server->Start(), S_FALSE);
    DWORD threadId = 0;
    HANDLE thread = nullptr;
    ASSERT_EQ(server->GetThread(&threadId, &thread), S_OK);
    EXPECT_NE(threadId, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    ASSERT_TRUE(PostThreadMessageW(threadId, WM_QUIT, 7, 0));
    EXPECT_EQ(WaitForSingleObject(thread, kRealLimitMs), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 7u);
    CloseHandle(thread);

    std::vector<std::string> operations;
    for (const JournalEntry& entry : companions_testing::Journal().Entries()) {
        operations.push_back(entry.operation + "(" + entry.arguments + ")");
    }
    EXPECT_EQ(operations,
              (std::vector<std::string>{"SetName(Zorvic_AudioProxy_5F0C)", "SetValue(-1)",
                                        "Start()", "Start()", "GetThread()", "ThreadEnded(7)"}));
}

TEST_F(AudioProxyServerTest, ReleasingARunningServerEndsItsThread) {
    auto server = StartedServer();
    DWORD threadId = 0;
    HANDLE thread = nullptr;
    ASSERT_EQ(server->GetThread(&threadId, &thread), S_OK);
    server.Reset();
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST_F(AudioProxyServerTest, StartNeedsAName) {
    auto server = Create<IZorvicAudioProxyServer>(CLSID_ZorvicAudioProxyServer);
    DWORD threadId = 0;
    HANDLE thread = nullptr;
    EXPECT_EQ(server->GetThread(&threadId, &thread), E_UNEXPECTED);
    EXPECT_EQ(server->Start(), E_UNEXPECTED);
    EXPECT_EQ(server->SetName(nullptr), E_POINTER);
    companions_testing::Failures().Add("Start", E_ACCESSDENIED, 1, "AudioProxyServer");
    ASSERT_EQ(server->SetName(u"proxy"), S_OK);
    EXPECT_EQ(server->Start(), E_ACCESSDENIED);
    EXPECT_EQ(server->GetThread(&threadId, &thread), E_UNEXPECTED);
}

}  // namespace
}  // namespace haldor::companions::testing
