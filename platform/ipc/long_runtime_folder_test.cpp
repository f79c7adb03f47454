// Pipes and sections in a runtime folder whose path is longer than a socket address can hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ipc/ipc_test_support.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/sections.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/module/child_process_test_support.h"

namespace {

using ipc_test::kLimitMs;

constexpr std::size_t kRuntimeFolderLength = 150;

class LongRuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(haldor::kernel::RuntimeFolderPath().size(), kRuntimeFolderLength);
    }

private:
    // The runtime folder is $XDG_RUNTIME_DIR/haldor.
    haldor::kernel::testing::ScopedEnvironmentVariable xdg_{
        "XDG_RUNTIME_DIR",
        haldor::kernel::testing::NewTestFolderOfLength(kRuntimeFolderLength - 7).string()};
};

TEST_F(LongRuntimeFolder, ServerAndClientCarryBytesBothWays) {
    ipc_test::ConnectedPair pair("long-folder-pair");
    EXPECT_TRUE(WaitNamedPipeW(pair.name.c_str(), 0));
    ipc_test::WriteAll(pair.client, "to the server");
    EXPECT_EQ(ipc_test::ReadExactly(pair.server, 13), "to the server");
    ipc_test::WriteAll(pair.server, "to the client");
    EXPECT_EQ(ipc_test::ReadExactly(pair.client, 13), "to the client");
}

TEST_F(LongRuntimeFolder, AClientProcessTalksToThisServer) {
    const std::u16string name = ipc_test::UniquePipeName("long-folder-process");
    HANDLE server = ipc_test::CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
    ipc_test::Event connected;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.handle;
    if (!ConnectNamedPipe(server, &overlapped)) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    haldor::testing::ChildProcess client(ipc_test::PeerCommand("client", name));
    ASSERT_EQ(WaitForSingleObject(connected.handle, kLimitMs), WAIT_OBJECT_0);
    const std::string ping = "ping " + std::to_string(client.pid());
    EXPECT_EQ(ipc_test::ReadExactly(server, ping.size()), ping);
    ipc_test::WriteAll(server, "pong");
    EXPECT_EQ(client.Wait(), 0);
    CloseHandle(server);
}

TEST_F(LongRuntimeFolder, ASocketLeftByADeadServerIsTakenOver) {
    const std::u16string name = ipc_test::UniquePipeName("long-folder-dead");
    ipc_testing::ScopedDeadPipeServer dead(name.c_str());
    EXPECT_EQ(ipc_test::OpenClient(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
    HANDLE server = ipc_test::CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
    HANDLE client = ipc_test::OpenClient(name);
    EXPECT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(client);
    CloseHandle(server);
}

TEST_F(LongRuntimeFolder, SectionsAreCreatedOpenedAndRead) {
    const std::u16string name = u"long-folder-section";
    HANDLE created =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(created, nullptr) << GetLastError();
    void* view = MapViewOfFile(created, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "shared", 6);
    UnmapViewOfFile(view);

    HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr) << GetLastError();
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadSection(opened, 6, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "shared");
    CloseHandle(opened);

    CloseHandle(created);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "the name went with its creator";
}

}  // namespace
