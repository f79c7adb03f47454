// Clients that misbehave hurt only themselves: they are dropped, and what they held is released.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/automation_test_objects.h"
#include "platform/automation/registry_form.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"

namespace automation_test {
namespace {

using haldor::automation::AutomationClient;
using haldor::automation::Operation;
using haldor::automation::RegistryForm;
using haldor::automation::RemoteObject;
using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationFrame;
using haldor::ipc::AutomationObjectId;
using haldor::ipc::AutomationText;

constexpr std::size_t kOutgoingLimit = 16;

class AutomationHostileTest : public TransportTest {
protected:
    haldor::automation::ServerOptions Options() override {
        haldor::automation::ServerOptions options = TestOptions();
        options.outgoingQueueLimit = kOutgoingLimit;
        return options;
    }
};

TEST_F(AutomationHostileTest, AClientThatDiesHoldingObjectsAndSinksReleasesThemAll) {
    std::vector<std::pair<DISPID, AutomationValue>> calls;
    RunClient(Connect(), [&calls](AutomationClient& client) {
        const RemoteObject root = Root(client);
        for (int i = 0; i < 3; ++i) {
            AutomationValue child;
            EXPECT_EQ(client.Invoke(root, kObjectIid, kChild, DISPATCH_PROPERTYGET, {}, &child),
                      S_OK);
        }
        EXPECT_EQ(client.AddRef(root), S_OK);
        DWORD cookie = 0;
        EXPECT_EQ(
            client.Advise(root, kEventsIid,
                          client.AddLocalObject(RecordingObject(&calls), {kEventsIid}), &cookie),
            S_OK);
        EXPECT_EQ(TestObject::Live(), 4);
    });
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; }));
    EXPECT_EQ(TestObject::Live(), 1);  // the active object, held by the test
    EXPECT_EQ(root_->events().SinkCount(), 0u);
}

// Packets that are no frame, and one larger than any frame may be.
TEST_F(AutomationHostileTest, AFrameThatCannotBeReadDropsTheClient) {
    const std::vector<std::byte> cases[] = {
        std::vector<std::byte>(7, std::byte{0xFF}),
        std::vector<std::byte>(haldor::ipc::kMaxAutomationFrameBytes + 4096, std::byte{0}),
    };
    for (const std::vector<std::byte>& packet : cases) {
        AutomationConnection end = Connect();
        ASSERT_EQ(send(end.fd(), packet.data(), packet.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(packet.size()));
        EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; })) << packet.size();
        char byte = 0;
        EXPECT_EQ(recv(end.fd(), &byte, 1, 0), 0) << "the program hung up";
    }
}

// A client that keeps sending one-way calls (call id 0) as fast as the socket takes them: the
// program stops reading it once its calls pile up, so the flood stays in the client's own socket,
// and another client is served meanwhile.
TEST_F(AutomationHostileTest, AFloodOfCallsIsHeldBackAndOtherClientsAreStillServed) {
    AutomationConnection flooder = Connect();
    AutomationFrame call{static_cast<std::uint16_t>(Operation::kGetActiveObject), 0, 0, {}};
    call.arguments.emplace_back(AutomationText(u"{5A0C7E24-3D4B-4F6A-8E19-0B2C3D4E5F60}"));
    haldor::ipc::EncodedAutomationFrame encoded;
    ASSERT_EQ(haldor::ipc::EncodeAutomationFrame(call, &encoded),
              haldor::ipc::AutomationFrameError::kNone);
    constexpr int kAttempts = 1000000;
    int sent = 0;
    while (sent < kAttempts &&
           send(flooder.fd(), encoded.bytes.data(), encoded.bytes.size(),
                MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(encoded.bytes.size())) {
        ++sent;
    }
    ASSERT_LT(sent, kAttempts) << "the program read without bound";
    EXPECT_EQ(errno, EAGAIN);

    RunClient(Connect(), [](AutomationClient& client) {
        AutomationValue sum;
        EXPECT_EQ(client.Invoke(Root(client), kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{1}, std::int32_t{2}), &sum),
                  S_OK);
        EXPECT_EQ(std::get<std::int32_t>(sum), 3);
    });
    flooder = AutomationConnection();
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; }));
    EXPECT_EQ(TestObject::Live(), 1);
}

// A frame for the program, and its answer read while the program is served.
AutomationFrame CallAndWait(AutomationConnection& end, AutomationFrame call) {
    EXPECT_EQ(end.Send(call), ERROR_SUCCESS);
    EXPECT_TRUE(PumpUntil([&end] {
        pollfd readable{end.fd(), POLLIN, 0};
        return poll(&readable, 1, 0) == 1;
    }));
    AutomationFrame reply;
    haldor::ipc::AutomationFrameError refused{};
    EXPECT_EQ(end.Receive(&reply, &refused), ERROR_SUCCESS);
    return reply;
}

// The member runs a message loop (as a dialog would) in which the program closes the client's
// connection and releases the object the call is about; the call still ends cleanly and leaves
// nothing held.
TEST_F(AutomationHostileTest, AConnectionClosedWhileOneOfItsCallsRunsLeavesNothingBehind) {
    AutomationConnection end = Connect();
    AutomationFrame reply =
        CallAndWait(end, AutomationFrame{static_cast<std::uint16_t>(Operation::kGetActiveObject), 1,
                                         0, Args(AutomationText(RegistryForm(kTestClass)))});
    const std::uint32_t root = std::get<AutomationObjectId>(reply.arguments.at(1)).id;
    const auto childCall = [](std::uint32_t callId, std::uint32_t object) {
        return AutomationFrame{static_cast<std::uint16_t>(Operation::kInvoke), callId, object,
                               Args(AutomationText(RegistryForm(kObjectIid)), std::int32_t{kChild},
                                    std::uint32_t{DISPATCH_PROPERTYGET})};
    };
    reply = CallAndWait(end, childCall(2, root));
    const std::uint32_t child = std::get<AutomationObjectId>(reply.arguments.at(1)).id;
    ASSERT_EQ(TestObject::Live(), 2);

    TestObject::DuringChild() = [this] {
        EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; }));
    };
    ASSERT_EQ(end.Send(childCall(3, child)), ERROR_SUCCESS);
    end = AutomationConnection();
    EXPECT_TRUE(PumpUntil([] { return TestObject::Live() == 1; }));
    TestObject::DuringChild() = nullptr;
}

TEST_F(AutomationHostileTest, AClientThatKeepsConnectingGetsNoMoreThanTheServerTakes) {
    std::vector<AutomationConnection> ends;
    for (int i = 0; i < 64; ++i) {
        ends.push_back(Connect());
    }
    AutomationConnection ours;
    AutomationConnection theirs;
    ASSERT_EQ(haldor::ipc::MakeAutomationPair(&ours, &theirs), ERROR_SUCCESS);
    EXPECT_EQ(server_->Serve(std::move(ours)), HRESULT_FROM_WIN32(ERROR_PIPE_BUSY));
    // The refused client is told why, whatever it tries.
    {
        AutomationClient refused(std::move(theirs));
        RemoteObject root = 0;
        EXPECT_EQ(refused.GetActiveObject(kTestClass, &root), HRESULT_FROM_WIN32(ERROR_PIPE_BUSY));
        EXPECT_EQ(refused.GetActiveObject(kTestClass, &root), HRESULT_FROM_WIN32(ERROR_PIPE_BUSY));
    }

    ends.pop_back();
    ASSERT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 63; }));
    RunClient(Connect(), [](AutomationClient& client) { EXPECT_NE(Root(client), 0u); });
}

// Connections that hold nothing and send nothing are closed after the idle time, with the
// reason, so they cannot keep every client out; one that holds an object stays however quiet.
class AutomationIdleTest : public TransportTest {
protected:
    haldor::automation::ServerOptions Options() override {
        haldor::automation::ServerOptions options = TestOptions();
        options.idleTimeoutMs = kIdleMs;
        return options;
    }
    static constexpr DWORD kIdleMs = 30000;
    haldor::ManualClock clock_;  // made before the server, whose sweep runs on it
};

TEST_F(AutomationIdleTest, IdleConnectionsAreClosedWithTheReasonAndOthersGetIn) {
    std::atomic<bool> release{false};
    std::atomic<bool> holding{false};
    std::thread holder([end = Connect(), &release, &holding]() mutable {
        AutomationClient client(std::move(end));
        RemoteObject root = 0;
        EXPECT_EQ(client.GetActiveObject(kTestClass, &root), S_OK);
        holding = true;
        haldor::testing::WaitUntil([&release] { return release.load(); });
    });
    ASSERT_TRUE(PumpUntil([&holding] { return holding.load(); }));
    std::vector<AutomationConnection> idle;
    while (server_->ConnectionCount() < 64) {
        idle.push_back(Connect());
    }
    ASSERT_TRUE(PumpUntil([this] {
        haldor::ManualClock::Advance(kIdleMs / 4);
        return server_->ConnectionCount() == 1;
    }));
    for (AutomationConnection& end : idle) {
        AutomationClient closed(std::move(end));
        RemoteObject root = 0;
        EXPECT_EQ(closed.GetActiveObject(kTestClass, &root), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    }
    RunClient(Connect(), [](AutomationClient& client) { EXPECT_NE(Root(client), 0u); });
    release = true;
    holder.join();
}

// The next frame the program sends on `end`, the program's calls run meanwhile; none when the
// connection ended.
std::optional<AutomationFrame> NextFrame(AutomationConnection& end) {
    if (!PumpUntil([&end] {
            pollfd readable{end.fd(), POLLIN, 0};
            return poll(&readable, 1, 0) == 1;
        })) {
        return std::nullopt;
    }
    AutomationFrame frame;
    haldor::ipc::AutomationFrameError refused{};
    if (end.Receive(&frame, &refused) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return frame;
}

// Connections that hold an object stay however quiet while there is room. Once every place is
// taken, a new client is turned away while every connection was heard from within the idle time;
// after it, the one silent longest gives its place to the new client and is told why.
TEST_F(AutomationIdleTest, AQuietConnectionHoldingAnObjectGivesItsPlaceWhenEveryPlaceIsTaken) {
    std::vector<AutomationConnection> holders;
    for (int i = 0; i < 64; ++i) {
        holders.push_back(Connect());
        AutomationFrame ask{static_cast<std::uint16_t>(Operation::kGetActiveObject), 1, 0, {}};
        ask.arguments.emplace_back(AutomationText(RegistryForm(kTestClass)));
        ASSERT_EQ(holders.back().Send(ask), ERROR_SUCCESS);
        const std::optional<AutomationFrame> reply = NextFrame(holders.back());
        ASSERT_TRUE(reply.has_value());
        ASSERT_EQ(std::get<std::int32_t>(reply->arguments.at(0)), S_OK);
        haldor::ManualClock::Advance(1);  // the ones before were silent longer
    }
    AutomationConnection ours;
    AutomationConnection theirs;
    ASSERT_EQ(haldor::ipc::MakeAutomationPair(&ours, &theirs), ERROR_SUCCESS);
    EXPECT_EQ(server_->Serve(std::move(ours)), HRESULT_FROM_WIN32(ERROR_PIPE_BUSY));

    haldor::ManualClock::Advance(kIdleMs);
    EXPECT_EQ(server_->ConnectionCount(), 64u) << "holding an object, none is closed by itself";
    RunClient(Connect(), [](AutomationClient& client) { EXPECT_NE(Root(client), 0u); });
    const std::optional<AutomationFrame> notice = NextFrame(holders.front());
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->operation, static_cast<std::uint16_t>(Operation::kClose));
    EXPECT_EQ(std::get<std::int32_t>(notice->arguments.at(0)), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    // The one let go and the new client, which has ended, are gone.
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 63; }));
    pollfd readable{holders[1].fd(), POLLIN, 0};
    EXPECT_EQ(poll(&readable, 1, 0), 0) << "the others keep their places";
}

TEST_F(AutomationHostileTest, AClientThatStopsReadingItsEventsIsDroppedAndTheOthersKeepTheirs) {
    std::vector<std::pair<DISPID, AutomationValue>> stalledCalls;
    std::atomic<bool> resume{false};
    std::atomic<HRESULT> stalledEnd{S_OK};
    std::atomic<bool> stalledAdvised{false};
    std::thread stalled([&, end = Connect()]() mutable {
        AutomationClient client(std::move(end));
        DWORD cookie = 0;
        EXPECT_EQ(client.Advise(Root(client), kEventsIid,
                                client.AddLocalObject(RecordingObject(&stalledCalls), {kEventsIid}),
                                &cookie),
                  S_OK);
        stalledAdvised = true;
        haldor::testing::WaitUntil([&resume] { return resume.load(); });
        stalledEnd = client.ServeCalls(INFINITE);
    });
    ASSERT_TRUE(PumpUntil([&] { return stalledAdvised.load(); }));

    std::atomic<int> ticks{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> readerAdvised{false};
    std::thread reader([&, end = Connect()]() mutable {
        AutomationClient client(std::move(end));
        DWORD cookie = 0;
        EXPECT_EQ(client.Advise(Root(client), kEventsIid,
                                client.AddLocalObject(
                                    [&ticks](REFIID, DISPID, WORD, std::vector<AutomationValue>&,
                                             AutomationValue*) {
                                        ++ticks;
                                        return S_OK;
                                    },
                                    {kEventsIid}),
                                &cookie),
                  S_OK);
        readerAdvised = true;
        while (!stop) {
            client.ServeCalls(5);
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return readerAdvised.load(); }));
    ASSERT_EQ(root_->events().SinkCount(), 2u);

    VARIANT count;
    count.vt = VT_I4;
    int fired = 0;
    // Each event waits for the reading client, so only the stalled one lets events pile up.
    while (root_->events().SinkCount() == 2 && fired < 100000) {
        count.lVal = ++fired;
        root_->events().Fire(kTick, {count});
        ASSERT_TRUE(haldor::testing::WaitUntil([&] { return ticks == fired; }));
        haldor::ui::testing::PumpUntilIdle();
    }
    EXPECT_EQ(root_->events().SinkCount(), 1u) << "the stalled client was never dropped";
    EXPECT_EQ(server_->ConnectionCount(), 1u);
    count.lVal = ++fired;
    root_->events().Fire(kTick, {count});
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return ticks == fired; }));

    stop = true;
    reader.join();
    resume = true;
    stalled.join();
    // It read what reached it, then found the connection ended.
    EXPECT_EQ(stalledEnd, RPC_E_DISCONNECTED);
    EXPECT_FALSE(stalledCalls.empty());
    EXPECT_LT(stalledCalls.size(), static_cast<std::size_t>(fired));
}

class AutomationOutgoingBytesTest : public TransportTest {
protected:
    haldor::automation::ServerOptions Options() override {
        haldor::automation::ServerOptions options = TestOptions();
        options.outgoingByteLimit = 64 * 1024;
        return options;
    }
};

// A client that asks for large answers (the type information) and never reads them: what waits
// for it is capped in bytes long before its frames would reach their count limit, and another
// client is served meanwhile.
TEST_F(AutomationOutgoingBytesTest, AClientThatDoesNotReadLargeAnswersIsDroppedUnderTheByteCap) {
    AutomationConnection ours;
    AutomationConnection reader;
    ASSERT_EQ(haldor::ipc::MakeAutomationPair(&ours, &reader), ERROR_SUCCESS);
    // The socket holds only a few answers itself, whatever the system's default: the rest waits
    // in the program.
    const int smallBuffer = 4096;
    ASSERT_EQ(setsockopt(ours.fd(), SOL_SOCKET, SO_SNDBUF, &smallBuffer, sizeof smallBuffer), 0);
    ASSERT_EQ(server_->Serve(std::move(ours)), S_OK);
    const AutomationFrame reply =
        CallAndWait(reader, AutomationFrame{static_cast<std::uint16_t>(Operation::kGetActiveObject),
                                            1, 0, Args(AutomationText(RegistryForm(kTestClass)))});
    const std::uint32_t root = std::get<AutomationObjectId>(reply.arguments.at(1)).id;
    haldor::ipc::EncodedAutomationFrame encoded;
    ASSERT_EQ(haldor::ipc::EncodeAutomationFrame(
                  AutomationFrame{static_cast<std::uint16_t>(Operation::kGetTypeInfo), 2, root, {}},
                  &encoded),
              haldor::ipc::AutomationFrameError::kNone);

    // Half as many calls as the frames that may wait, each answered by a frame far over the
    // byte cap's share of one.
    const std::size_t calls = TestOptions().outgoingQueueLimit / 2;
    std::size_t sent = 0;
    while (sent < calls) {
        if (send(reader.fd(), encoded.bytes.data(), encoded.bytes.size(),
                 MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(encoded.bytes.size())) {
            ++sent;
        } else if (errno == EAGAIN) {
            haldor::ui::testing::PumpUntilIdle();  // the program reads once it ran some
        } else {
            break;  // the program hung up
        }
    }
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; }))
        << sent << " calls were sent";

    RunClient(Connect(), [](AutomationClient& client) {
        std::vector<haldor::automation::RemoteMember> members;
        EXPECT_EQ(client.GetTypeInfo(Root(client), &members), S_OK);
        EXPECT_EQ(members.size(), std::size(kObjectMembers));
    });
    EXPECT_EQ(TestObject::Live(), 1);
}

}  // namespace
}  // namespace automation_test
