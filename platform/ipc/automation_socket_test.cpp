#include "platform/ipc/automation_socket.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/kernel/runtime_folder.h"

namespace {

using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationDescriptor;
using haldor::ipc::AutomationFrame;
using haldor::ipc::AutomationFrameError;
using haldor::ipc::AutomationListener;
using haldor::ipc::AutomationText;
using haldor::ipc::ConnectAutomation;
using haldor::ipc::kMaxAutomationDescriptors;
using haldor::ipc::kMaxAutomationFrameBytes;
using haldor::ipc::MakeAutomationPair;
using haldor::kernel::UniqueFd;

std::u16string UniqueInstance() {
    static int counter = 0;
    const std::string name = "test-" + std::to_string(++counter);
    return std::u16string(name.begin(), name.end());
}

std::string AutomationSocketPathOf(const std::u16string& instance) {
    return haldor::kernel::RuntimeFolderPath() + "/" +
           haldor::kernel::ObjectFileName("automation", instance);
}

AutomationFrame TextFrame(std::uint32_t callId, const char16_t* text) {
    AutomationFrame frame;
    frame.callId = callId;
    frame.arguments.emplace_back(AutomationText{text});
    return frame;
}

// Sends raw bytes and descriptors as one packet, as a peer that ignores the frame rules can.
void SendRaw(int socket, const std::vector<std::byte>& bytes, const std::vector<int>& fds) {
    iovec part{const_cast<std::byte*>(bytes.data()), bytes.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    std::vector<unsigned char> control(CMSG_SPACE(sizeof(int) * fds.size()));
    if (!fds.empty()) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    ASSERT_EQ(sendmsg(socket, &message, MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// A connection is still in step after a refusal when the next good frame comes through.
void ExpectNextFrameArrives(AutomationConnection* sender, AutomationConnection* receiver) {
    ASSERT_EQ(sender->Send(TextFrame(42, u"next")), ERROR_SUCCESS);
    AutomationFrame frame;
    AutomationFrameError refused{};
    ASSERT_EQ(receiver->Receive(&frame, &refused), ERROR_SUCCESS);
    EXPECT_EQ(frame.callId, 42u);
}

TEST(AutomationSocketTest, AClientOfTheSameUserExchangesFramesWithTheServer) {
    const std::u16string instance = UniqueInstance();
    std::unique_ptr<AutomationListener> listener;
    ASSERT_EQ(AutomationListener::Open(instance, &listener), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(lstat(AutomationSocketPathOf(instance).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    AutomationConnection client;
    ASSERT_EQ(ConnectAutomation(instance, &client), ERROR_SUCCESS);
    AutomationConnection server;
    DWORD clientPid = 0;
    ASSERT_EQ(listener->Accept(&server, &clientPid), ERROR_SUCCESS);
    EXPECT_EQ(clientPid, static_cast<DWORD>(getpid()));
    EXPECT_EQ(listener->Accept(&server, &clientPid), ERROR_NO_DATA) << "one client waited";

    ASSERT_EQ(client.Send(TextFrame(1, u"version")), ERROR_SUCCESS);
    AutomationFrame call;
    AutomationFrameError refused{};
    ASSERT_EQ(server.Receive(&call, &refused), ERROR_SUCCESS);
    EXPECT_EQ(call.callId, 1u);
    EXPECT_EQ(std::get<AutomationText>(call.arguments.at(0)), u"version");
    ExpectNextFrameArrives(&server, &client);

    listener.reset();
    EXPECT_NE(lstat(AutomationSocketPathOf(instance).c_str(), &st), 0)
        << "the socket file goes with it";
}

TEST(AutomationSocketTest, PeersOfAnotherUserAreRefusedOnBothSides) {
    const std::u16string instance = UniqueInstance();
    std::unique_ptr<AutomationListener> listener;
    ASSERT_EQ(AutomationListener::Open(instance, &listener), ERROR_SUCCESS);
    const ipc_testing::ScopedTrustedUid someoneElse(getuid() + 1);

    AutomationConnection client;
    EXPECT_EQ(ConnectAutomation(instance, &client), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(client.IsConnected());
    AutomationConnection server;
    DWORD clientPid = 0;
    EXPECT_EQ(listener->Accept(&server, &clientPid), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(server.IsConnected());
}

// A real client of another user. Its file access stays root's (fsuid), so only the peer check
// can keep it out.
TEST(AutomationSocketTest, AClientProcessOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "changing user needs root";
    }
    const std::u16string instance = UniqueInstance();
    std::unique_ptr<AutomationListener> listener;
    ASSERT_EQ(AutomationListener::Open(instance, &listener), ERROR_SUCCESS);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = AutomationSocketPathOf(instance);
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setfsuid answers with the previous value, so the second call shows the first took.
        const bool switched = setresuid(65534, 65534, 0) == 0 && (setfsuid(0), setfsuid(0) == 0);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        _exit(switched &&
                      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not connect";
    AutomationConnection server;
    DWORD clientPid = 0;
    EXPECT_EQ(listener->Accept(&server, &clientPid), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(server.IsConnected());
}

TEST(AutomationSocketTest, NoServerAndADeadServerBothReadAsNotFound) {
    const std::u16string instance = UniqueInstance();
    AutomationConnection client;
    EXPECT_EQ(ConnectAutomation(instance, &client), ERROR_FILE_NOT_FOUND);

    // A server that died leaves its socket file; nobody listens there.
    UniqueFd dead(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = AutomationSocketPathOf(instance);
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(dead.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    dead.Reset();
    EXPECT_EQ(ConnectAutomation(instance, &client), ERROR_FILE_NOT_FOUND);

    // The next server takes the name over.
    std::unique_ptr<AutomationListener> listener;
    ASSERT_EQ(AutomationListener::Open(instance, &listener), ERROR_SUCCESS);
    EXPECT_EQ(ConnectAutomation(instance, &client), ERROR_SUCCESS);
}

// A FIFO that nobody writes, left at the name's lock path, would hold a plain open for ever: the
// listener and the served check refuse it at once instead.
TEST(AutomationSocketTest, AFifoAtTheLockPathIsRefusedWithoutWaiting) {
    haldor::testing::Watchdog watchdog;
    const std::u16string instance = UniqueInstance();
    haldor::kernel::RuntimeFolder folder;
    ASSERT_EQ(haldor::kernel::RuntimeFolder::Open(&folder), ERROR_SUCCESS);
    const std::string lockPath =
        folder.path() + "/" + haldor::kernel::ObjectFileName("automationlock", instance);
    ASSERT_EQ(mkfifo(lockPath.c_str(), 0600), 0);
    std::unique_ptr<AutomationListener> listener;
    EXPECT_EQ(AutomationListener::Open(instance, &listener), ERROR_ACCESS_DENIED);
    EXPECT_EQ(listener, nullptr);
    unlink(lockPath.c_str());
}

TEST(AutomationSocketTest, ALiveServerKeepsItsInstance) {
    const std::u16string instance = UniqueInstance();
    std::unique_ptr<AutomationListener> first;
    ASSERT_EQ(AutomationListener::Open(instance, &first), ERROR_SUCCESS);
    std::unique_ptr<AutomationListener> second;
    EXPECT_EQ(AutomationListener::Open(instance, &second), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(second, nullptr);
    AutomationConnection client;
    EXPECT_EQ(ConnectAutomation(instance, &client), ERROR_SUCCESS) << "the first still serves";
}

TEST(AutomationSocketTest, ADescriptorArrivesAsADescriptorOfTheSameObject) {
    AutomationConnection a;
    AutomationConnection b;
    ASSERT_EQ(MakeAutomationPair(&a, &b), ERROR_SUCCESS);
    UniqueFd event(eventfd(0, EFD_CLOEXEC));
    AutomationFrame sent;
    sent.arguments.emplace_back(AutomationDescriptor{std::move(event)});
    ASSERT_EQ(a.Send(sent), ERROR_SUCCESS);

    AutomationFrame arrived;
    AutomationFrameError refused{};
    ASSERT_EQ(b.Receive(&arrived, &refused), ERROR_SUCCESS);
    const int received = std::get<AutomationDescriptor>(arrived.arguments.at(0)).fd.get();
    const int original = std::get<AutomationDescriptor>(sent.arguments.at(0)).fd.get();
    EXPECT_NE(received, original);
    const std::uint64_t one = 1;
    ASSERT_EQ(write(original, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    std::uint64_t count = 0;
    ASSERT_EQ(read(received, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 1u) << "both ends signal the same event";
}

TEST(AutomationSocketTest, HostilePacketsAreRefusedAndTheConnectionStaysInStep) {
    AutomationConnection hostile;
    AutomationConnection server;
    ASSERT_EQ(MakeAutomationPair(&hostile, &server), ERROR_SUCCESS);
    UniqueFd event(eventfd(0, EFD_CLOEXEC));
    const std::vector<std::byte> header(12);  // a frame with no arguments
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        std::vector<int> fds;
        AutomationFrameError expected;
    };
    const Case cases[] = {
        {"oversized packet",
         std::vector<std::byte>(kMaxAutomationFrameBytes + 1),
         {},
         AutomationFrameError::kTooLarge},
        {"more descriptors than any frame carries", header,
         std::vector<int>(kMaxAutomationDescriptors + 2, event.get()),
         AutomationFrameError::kTooLarge},
        {"a descriptor no argument asks for",
         header,
         {event.get()},
         AutomationFrameError::kDescriptorMismatch},
        {"cut header", std::vector<std::byte>(5), {}, AutomationFrameError::kTruncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendRaw(hostile.fd(), c.bytes, c.fds);
        AutomationFrame frame;
        AutomationFrameError refused{};
        EXPECT_EQ(server.Receive(&frame, &refused), ERROR_INVALID_DATA);
        EXPECT_EQ(refused, c.expected);
        ExpectNextFrameArrives(&hostile, &server);
    }
}

TEST(AutomationSocketTest, AFrameAtTheCapGoesThroughAndOneOverIsNotSent) {
    AutomationConnection a;
    AutomationConnection b;
    ASSERT_EQ(MakeAutomationPair(&a, &b), ERROR_SUCCESS);
    // Header 12, tag 1, null flag 1, length 4, then the units.
    const std::size_t units = (kMaxAutomationFrameBytes - 18) / 2;
    AutomationFrame largest;
    largest.arguments.emplace_back(AutomationText{std::u16string(units, u'q')});
    ASSERT_EQ(a.Send(largest), ERROR_SUCCESS);
    AutomationFrame read;
    AutomationFrameError refused{};
    ASSERT_EQ(b.Receive(&read, &refused), ERROR_SUCCESS);
    EXPECT_EQ(std::get<AutomationText>(read.arguments.at(0))->size(), units);

    AutomationFrame tooLarge;
    tooLarge.arguments.emplace_back(AutomationText{std::u16string(units + 1, u'q')});
    EXPECT_EQ(a.Send(tooLarge), ERROR_INVALID_DATA);
    ExpectNextFrameArrives(&a, &b);
}

TEST(AutomationSocketTest, ThePeersEndIsSeenOnBothCalls) {
    AutomationConnection a;
    AutomationConnection b;
    ASSERT_EQ(MakeAutomationPair(&a, &b), ERROR_SUCCESS);
    b = AutomationConnection();
    AutomationFrame frame;
    AutomationFrameError refused{};
    EXPECT_EQ(a.Receive(&frame, &refused), ERROR_BROKEN_PIPE);
    EXPECT_EQ(a.Send(TextFrame(1, u"x")), ERROR_BROKEN_PIPE);
}

// A peer that says its last words and ends the connection with a frame of ours unread: the
// kernel reports the reset first, and the last words are still read after it.
TEST(AutomationSocketTest, WordsSentBeforeAnEndThatLeftOursUnreadAreStillRead) {
    AutomationConnection a;
    AutomationConnection b;
    ASSERT_EQ(MakeAutomationPair(&a, &b), ERROR_SUCCESS);
    ASSERT_EQ(b.Send(TextFrame(7, u"last words")), ERROR_SUCCESS);
    ASSERT_EQ(a.Send(TextFrame(1, u"unread")), ERROR_SUCCESS);
    b = AutomationConnection();
    AutomationFrame frame;
    AutomationFrameError refused{};
    ASSERT_EQ(a.Receive(&frame, &refused), ERROR_SUCCESS);
    EXPECT_EQ(*std::get<AutomationText>(frame.arguments.at(0)), u"last words");
    EXPECT_EQ(a.Receive(&frame, &refused), ERROR_BROKEN_PIPE);
}

}  // namespace
