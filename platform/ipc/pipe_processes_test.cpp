// Pipes between this test process and a second one (ipc_test_peer_main.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ipc/ipc_test_support.h"
#include "platform/ipc/named_pipes.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::testing::ChildProcess;
using ipc_test::Event;
using ipc_test::kLimitMs;

using ipc_test::PeerCommand;

TEST(PipeProcesses, ClientProcessTalksToThisServer) {
    const std::u16string name = ipc_test::UniquePipeName("process-client");
    HANDLE server = ipc_test::CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Event connected;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.handle;
    if (!ConnectNamedPipe(server, &overlapped)) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    ChildProcess client(PeerCommand("client", name));
    ASSERT_EQ(WaitForSingleObject(connected.handle, kLimitMs), WAIT_OBJECT_0);
    DWORD pid = 0;
    ASSERT_TRUE(GetNamedPipeClientProcessId(server, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(client.pid()));
    ASSERT_TRUE(GetNamedPipeServerProcessId(server, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(getpid()));

    const std::string ping = "ping " + std::to_string(client.pid());
    EXPECT_EQ(ipc_test::ReadExactly(server, ping.size()), ping);
    ipc_test::WriteAll(server, "pong");
    EXPECT_EQ(client.Wait(), 0);
    EXPECT_EQ(ipc_test::ReadError(server), ERROR_BROKEN_PIPE);
    CloseHandle(server);
}

TEST(PipeProcesses, NameServedByAnotherProcessIsRefusedUntilItDies) {
    const std::u16string name = ipc_test::UniquePipeName("process-server");
    ChildProcess server(PeerCommand("serve", name));
    ASSERT_EQ(server.ReadLine(), "ready");

    EXPECT_EQ(ipc_test::CreateServer(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(WaitNamedPipeW(name.c_str(), kLimitMs));
    HANDLE client = ipc_test::OpenClient(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    DWORD pid = 0;
    ASSERT_TRUE(GetNamedPipeServerProcessId(client, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(server.pid()));
    EXPECT_EQ(ipc_test::ReadExactly(client, 5), "hello");

    // A server that dies leaves its socket behind: clients find it busy, and the next server
    // takes the name over.
    server.Kill();
    EXPECT_EQ(ipc_test::ReadError(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
    EXPECT_EQ(ipc_test::OpenClient(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);

    HANDLE successor = ipc_test::CreateServer(name);
    ASSERT_NE(successor, INVALID_HANDLE_VALUE);
    client = ipc_test::OpenClient(name);
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    CloseHandle(client);
    CloseHandle(successor);
}

}  // namespace
