#include "platform/ipc/named_pipes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/ipc_test_support.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/ipc/pipe_access.h"
#include "platform/kernel/runtime_folder.h"

namespace {

using ipc_test::ConnectedPair;
using ipc_test::CreateServer;
using ipc_test::Event;
using ipc_test::kLimitMs;
using ipc_test::OpenClient;
using ipc_test::UniquePipeName;

namespace fs = std::filesystem;

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string PipeSocketPathOf(const std::u16string& pipeName) {
    return haldor::kernel::RuntimeFolderPath() + "/" +
           haldor::kernel::ObjectFileName(
               "pipe", pipeName.substr(std::u16string_view(u"\\\\.\\pipe\\").size()));
}

TEST(NamedPipes, ServerAndClientCarryBytesBothWays) {
    ConnectedPair pair("both-ways");
    ipc_test::WriteAll(pair.client, "from the client");
    EXPECT_EQ(ipc_test::ReadExactly(pair.server, 15), "from the client");
    ipc_test::WriteAll(pair.server, "and back");
    EXPECT_EQ(ipc_test::ReadExactly(pair.client, 8), "and back");
}

TEST(NamedPipes, NamesCompareIgnoringAsciiCase) {
    HANDLE server = CreateServer(u"\\\\.\\PIPE\\Ipc-Test-MixedCase");
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client = OpenClient(u"\\\\.\\pipe\\ipc-test-mixedcase");
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    CloseHandle(client);
    CloseHandle(server);
}

TEST(NamedPipes, CreateRefusesWhatIsNoLocalPipeName) {
    struct Case {
        const WCHAR* name;
        DWORD error;
    };
    const Case cases[] = {
        {nullptr, ERROR_INVALID_NAME},
        {u"", ERROR_INVALID_NAME},
        {u"ipc-test", ERROR_INVALID_NAME},
        {u"\\\\.\\pipe\\", ERROR_INVALID_NAME},
        {u"\\\\.\\mailslot\\x", ERROR_INVALID_NAME},
        {u"\\\\otherhost\\pipe\\x", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateNamedPipeW(c.name, PIPE_ACCESS_DUPLEX, 0, 1, 512, 512, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(NamedPipes, CreateRefusesModesOtherThanBytePipes) {
    const std::u16string name = UniquePipeName("modes");
    struct Case {
        DWORD openMode;
        DWORD pipeMode;
        DWORD maxInstances;
    };
    const Case cases[] = {
        {PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1},
        {PIPE_ACCESS_DUPLEX, PIPE_READMODE_MESSAGE, 1},
        {PIPE_ACCESS_DUPLEX, PIPE_NOWAIT, 1},
        {FILE_FLAG_OVERLAPPED, 0, 1},
        {PIPE_ACCESS_DUPLEX, 0, 0},
        {PIPE_ACCESS_DUPLEX, 0, 256},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateNamedPipeW(name.c_str(), c.openMode, c.pipeMode, c.maxInstances, 512, 512,
                                   0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(NamedPipes, ClientOpenErrors) {
    struct Case {
        const WCHAR* name;
        DWORD error;
    };
    const Case cases[] = {
        {u"\\\\.\\pipe\\ipc-test-nobody-serves-this", ERROR_FILE_NOT_FOUND},
        {u"\\\\otherhost\\pipe\\x", ERROR_BAD_NETPATH},
        {u"C:\\some\\file.txt", ERROR_PATH_NOT_FOUND},
        {nullptr, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(OpenClient(c.name != nullptr ? c.name : u""), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(NamedPipes, InstancesShareTheNameAndTheLastCloseRemovesTheSocket) {
    const std::u16string name = UniquePipeName("instances");
    HANDLE first = CreateServer(name);
    HANDLE second = CreateServer(name);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    HANDLE clientA = OpenClient(name);
    HANDLE clientB = OpenClient(name);
    ASSERT_NE(clientA, INVALID_HANDLE_VALUE);
    ASSERT_NE(clientB, INVALID_HANDLE_VALUE);
    // Each instance takes one client.
    EXPECT_FALSE(ConnectNamedPipe(first, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    EXPECT_FALSE(ConnectNamedPipe(second, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    ipc_test::WriteAll(clientA, "A");
    ipc_test::WriteAll(clientB, "B");
    EXPECT_EQ(ipc_test::ReadExactly(first, 1) + ipc_test::ReadExactly(second, 1), "AB");

    const std::string socketPath = PipeSocketPathOf(name);
    struct stat st {};
    ASSERT_EQ(lstat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The name's lock file beside it goes with it, so names served once do not pile up.
    std::string lockPath = socketPath;
    lockPath.replace(lockPath.rfind("/pipe-"), 6, "/pipelock-");
    ASSERT_EQ(lstat(lockPath.c_str(), &st), 0) << lockPath;
    CloseHandle(first);
    EXPECT_EQ(lstat(socketPath.c_str(), &st), 0) << "an instance still serves the name";
    EXPECT_EQ(lstat(lockPath.c_str(), &st), 0);
    CloseHandle(second);
    EXPECT_NE(lstat(socketPath.c_str(), &st), 0);
    EXPECT_NE(lstat(lockPath.c_str(), &st), 0);
    CloseHandle(clientA);
    CloseHandle(clientB);

    // The name serves again.
    HANDLE again = CreateServer(name);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lstat(lockPath.c_str(), &st), 0);
    CloseHandle(again);
}

TEST(NamedPipes, OverlappedConnectCompletesWhenAClientArrives) {
    const std::u16string name = UniquePipeName("connect");
    HANDLE server = CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Event connected;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.handle;
    EXPECT_FALSE(ConnectNamedPipe(server, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_FALSE(connected.IsSet());
    DWORD pid = 0;
    EXPECT_FALSE(GetNamedPipeClientProcessId(server, &pid));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_NOT_CONNECTED);

    HANDLE client = OpenClient(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    ASSERT_EQ(WaitForSingleObject(connected.handle, kLimitMs), WAIT_OBJECT_0);
    DWORD unused = 0;
    EXPECT_TRUE(GetOverlappedResult(server, &overlapped, &unused, FALSE));
    EXPECT_TRUE(GetNamedPipeClientProcessId(server, &pid));
    EXPECT_EQ(pid, static_cast<DWORD>(getpid()));
    EXPECT_FALSE(ConnectNamedPipe(server, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    CloseHandle(client);
    CloseHandle(server);
}

TEST(NamedPipes, SecondWaitOnAnInstanceNeverTakesAnotherClient) {
    const std::u16string name = UniquePipeName("second-wait");
    HANDLE server = CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Event firstDone;
    Event secondDone;
    OVERLAPPED first{};
    OVERLAPPED second{};
    first.hEvent = firstDone.handle;
    second.hEvent = secondDone.handle;
    ASSERT_FALSE(ConnectNamedPipe(server, &first));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    ASSERT_FALSE(ConnectNamedPipe(server, &second));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);

    HANDLE clientA = OpenClient(name);
    ASSERT_EQ(WaitForSingleObject(firstDone.handle, kLimitMs), WAIT_OBJECT_0);
    HANDLE clientB = OpenClient(name);
    ASSERT_EQ(WaitForSingleObject(secondDone.handle, kLimitMs), WAIT_OBJECT_0);
    DWORD unused = 0;
    EXPECT_FALSE(GetOverlappedResult(server, &second, &unused, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    ipc_test::WriteAll(clientA, "A");
    EXPECT_EQ(ipc_test::ReadExactly(server, 1), "A") << "the first client keeps the instance";

    HANDLE other = CreateServer(name);
    EXPECT_FALSE(ConnectNamedPipe(other, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED) << "the second client waits for an instance";
    ipc_test::WriteAll(clientB, "B");
    EXPECT_EQ(ipc_test::ReadExactly(other, 1), "B");
    for (HANDLE h : {clientA, clientB, other, server}) {
        CloseHandle(h);
    }
}

TEST(NamedPipes, CancelledConnectSetsItsEventAndReportsAborted) {
    HANDLE server = CreateServer(UniquePipeName("cancel-connect"));
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Event connected;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.handle;
    ASSERT_FALSE(ConnectNamedPipe(server, &overlapped));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    DWORD unused = 0;
    EXPECT_FALSE(GetOverlappedResult(server, &overlapped, &unused, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);

    EXPECT_TRUE(CancelIo(server));
    EXPECT_TRUE(connected.IsSet());
    EXPECT_FALSE(GetOverlappedResult(server, &overlapped, &unused, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    CloseHandle(server);
}

TEST(NamedPipes, DisconnectEndsTheClientAndTheInstanceServesTheNextOne) {
    ConnectedPair pair("disconnect");
    EXPECT_TRUE(DisconnectNamedPipe(pair.server));
    EXPECT_EQ(ipc_test::ReadError(pair.client), ERROR_BROKEN_PIPE);

    HANDLE next = OpenClient(pair.name);
    ASSERT_NE(next, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ConnectNamedPipe(pair.server, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
    ipc_test::WriteAll(next, "next");
    EXPECT_EQ(ipc_test::ReadExactly(pair.server, 4), "next");
    CloseHandle(next);

    EXPECT_FALSE(DisconnectNamedPipe(pair.client));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(NamedPipes, ServerDropsAClientOfAnotherUserAndGoesOnWaiting) {
    const std::u16string name = UniquePipeName("foreign-client");
    HANDLE server = CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client = OpenClient(name);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    Event connected;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.handle;
    {
        // The waiting client now looks like another user's.
        ipc_testing::ScopedTrustedUid foreign(getuid() + 1);
        EXPECT_FALSE(ConnectNamedPipe(server, &overlapped));
        EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    }
    EXPECT_EQ(ipc_test::ReadError(client), ERROR_BROKEN_PIPE);
    EXPECT_FALSE(connected.IsSet());

    HANDLE trusted = OpenClient(name);
    ASSERT_NE(trusted, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WaitForSingleObject(connected.handle, kLimitMs), WAIT_OBJECT_0);
    CloseHandle(trusted);
    CloseHandle(client);
    CloseHandle(server);
}

TEST(NamedPipes, ClientRefusesAServerOfAnotherUser) {
    const std::u16string name = UniquePipeName("foreign-server");
    HANDLE server = CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    ipc_testing::ScopedTrustedUid foreign(getuid() + 1);
    EXPECT_EQ(OpenClient(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(server);
}

TEST(NamedPipes, DeadServersSocketIsBusyForClientsAndReplacedByANewServer) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    const std::u16string name = UniquePipeName("stale");
    ipc_testing::ScopedDeadPipeServer dead(name.c_str());
    EXPECT_EQ(OpenClient(name), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);

    {
        haldor::testing::WaitingCall wait([&] {
            const BOOL served = WaitNamedPipeW(name.c_str(), 60);
            return std::pair(served, GetLastError());
        });
        ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
        haldor::ManualClock::Advance(59);
        EXPECT_TRUE(wait.StillWaiting());
        haldor::ManualClock::Advance(1);
        EXPECT_EQ(wait.Result(), std::pair(FALSE, static_cast<DWORD>(ERROR_SEM_TIMEOUT)));
    }

    HANDLE server = CreateServer(name);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // A served pipe answers without the clock moving.
    EXPECT_TRUE(WaitNamedPipeW(name.c_str(), NMPWAIT_USE_DEFAULT_WAIT));
    HANDLE client = OpenClient(name);
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    CloseHandle(client);
    CloseHandle(server);
}

TEST(NamedPipes, WaitForAMissingPipeFailsAtOnce) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;  // never moves: a wait for the time-out would not end
    EXPECT_FALSE(WaitNamedPipeW(u"\\\\.\\pipe\\ipc-test-never-created", 5000));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(NamedPipes, NamesStayInsideTheRuntimeFolder) {
    haldor::kernel::RuntimeFolder runtime;
    ASSERT_EQ(haldor::kernel::RuntimeFolder::Open(&runtime), ERROR_SUCCESS);
    const std::string& folder = runtime.path();
    const fs::path parent = fs::path(folder).parent_path();
    const std::set<std::string> parentBefore = FilesIn(parent);
    const WCHAR withNul[] = u"\\\\.\\pipe\\ipc-test-nul\0/../../escaped";
    const WCHAR* names[] = {
        u"\\\\.\\pipe\\..",
        u"\\\\.\\pipe\\../../ipc-test-escaped",
        u"\\\\.\\pipe\\..\\..\\ipc-test-escaped",
        u"\\\\.\\pipe\\/tmp/ipc-test-absolute",
        u"\\\\.\\pipe\\ipc-test-\u00c4\u20ac\U0001F600",
        withNul,
    };
    for (const WCHAR* name : names) {
        const std::set<std::string> before = FilesIn(folder);
        HANDLE server = CreateServer(name);
        ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
        // The socket, and the name's lock file unless an earlier run left it.
        int sockets = 0;
        for (const std::string& file : FilesIn(folder)) {
            if (before.count(file) == 0) {
                sockets += file.starts_with("pipe-") ? 1 : 0;
                EXPECT_TRUE(file.starts_with("pipe-") || file.starts_with("pipelock-")) << file;
                EXPECT_EQ(file.find(".."), std::string::npos) << file;
            }
        }
        EXPECT_EQ(sockets, 1);
        HANDLE client = OpenClient(name);
        EXPECT_NE(client, INVALID_HANDLE_VALUE);
        CloseHandle(client);
        CloseHandle(server);
    }
    EXPECT_EQ(FilesIn(parent), parentBefore);
    EXPECT_FALSE(fs::exists("/tmp/ipc-test-absolute"));
}

TEST(NamedPipes, RequestedAccessIsRecordedButNotGranted) {
    const std::u16string name = UniquePipeName("access");
    PipeAccessRequest request{{{u"S-1-1-0", GENERIC_READ | GENERIC_WRITE}}};
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &request, FALSE};
    HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, 0, 1, 512, 512, 0, &attributes);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    auto recorded = ipc_testing::RequestedPipeAccess(name.c_str());
    ASSERT_TRUE(recorded.has_value());
    EXPECT_FALSE(recorded->defaultSecurity);
    EXPECT_EQ(recorded->entries, request.entries);
    struct stat st {};
    ASSERT_EQ(lstat(PipeSocketPathOf(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a request for everyone still gives an owner-only pipe";
    CloseHandle(server);

    HANDLE plain = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, 0, 1, 512, 512, 0, nullptr);
    recorded = ipc_testing::RequestedPipeAccess(name.c_str());
    ASSERT_TRUE(recorded.has_value());
    EXPECT_TRUE(recorded->defaultSecurity);
    EXPECT_TRUE(recorded->entries.empty());
    CloseHandle(plain);
    EXPECT_FALSE(ipc_testing::RequestedPipeAccess(name.c_str()).has_value())
        << "nothing is kept of a name no longer served";
    EXPECT_FALSE(ipc_testing::RequestedPipeAccess(u"\\\\.\\pipe\\ipc-test-unknown").has_value());
}

TEST(NamedPipes, HandleStateAcceptsOnlyByteReadMode) {
    ConnectedPair pair("handle-state");
    DWORD mode = PIPE_READMODE_BYTE;
    EXPECT_TRUE(SetNamedPipeHandleState(pair.client, &mode, nullptr, nullptr));
    mode = PIPE_READMODE_MESSAGE;
    EXPECT_FALSE(SetNamedPipeHandleState(pair.client, &mode, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    Event notAPipe;
    EXPECT_FALSE(SetNamedPipeHandleState(notAPipe.handle, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
