#include "common/pipes/pipe_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/pipes/pipe_send_batch.h"
#include "common/pipes/pipe_test_support.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"
#include "platform/ipc/named_pipes.h"
#include "platform/kernel/threads.h"

namespace {

using haldor::testing::StepTheClockUntil;
using pipe_testing::Bytes;
using pipe_testing::Concat;
using pipe_testing::Frame;
using pipe_testing::MessageBody;
using pipe_testing::RawPeer;
using pipe_testing::ReceivedMessage;
using pipe_testing::RecordingConnection;
using pipe_testing::UniquePipeName;

// How long the I/O thread's waits last before it looks at its state again.
constexpr ULONGLONG kIoPollMs = 100;

// A connection serving `name` (server role) and a raw client linked to it.
class LinkedPair {
public:
    explicit LinkedPair(INT raw = 0, INT reconnect = 0) : name(UniquePipeName()) {
        connection.m_raw = raw;
        EXPECT_EQ(connection.Listen(name.c_str(), reconnect, 0), S_OK);
        EXPECT_TRUE(peer.Open(name));
        EXPECT_TRUE(connection.WaitForEvents("C"));
    }

    std::u16string name;
    RecordingConnection connection;
    RawPeer peer;
};

TEST(PipeConnectionTest, ListenReturnsBeforeAnyClientAndStaysActive) {
    haldor::testing::Watchdog watchdog;
    RecordingConnection connection;
    const std::u16string name = UniquePipeName();
    EXPECT_EQ(connection.Listen(name.c_str(), 0, 0), S_OK);
    EXPECT_TRUE(connection.IsActive());
    EXPECT_EQ(connection.GetName(), CString(name.c_str()));
    EXPECT_EQ(connection.Events(), "");
    connection.Disconnect(0);
    EXPECT_FALSE(connection.IsActive());
    // Stopped while still opening: no cycle got a handle, so only the thread's exit is seen.
    EXPECT_EQ(connection.Events(), "X");
}

TEST(PipeConnectionTest, SentMessageIsTheDocumentedFrameOnTheWire) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    ASSERT_EQ(pair.connection.SendData(u"abc", 0, nullptr), S_OK);
    Bytes wire;
    ASSERT_TRUE(pair.peer.Read(16, &wire));
    const Bytes expected = {0x0C, 0x00, 0x00, 0x00, 0x20, 0x67, 0x73, 0x6D,
                            0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00};
    EXPECT_EQ(wire, expected);
}

TEST(PipeConnectionTest, SendDataCopiesThePayloadAndMessagesKeepTheirOrder) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    const Bytes payload = {1, 2, 3, 4, 5};
    ASSERT_EQ(pair.connection.SendData(u"first", 5, payload.data()), S_OK);
    ASSERT_EQ(pair.connection.SendData(u"second", 9, nullptr), S_OK);
    const Bytes expected =
        Concat(Frame(MessageBody(u"first", payload)), Frame(MessageBody(u"second")));
    Bytes wire;
    ASSERT_TRUE(pair.peer.Read(expected.size(), &wire));
    EXPECT_EQ(wire, expected);
}

TEST(PipeConnectionTest, BackToBackFramesAreDeliveredOneByOne) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    // One write holding two frames, an empty body and a frame larger than the first buffer.
    Bytes big(300, 0x42);
    const Bytes bytes = Concat(Concat(Frame(MessageBody(u"one", {1})), Frame(MessageBody(u"two"))),
                               Concat(Frame({}), Frame(MessageBody(u"big", big))));
    ASSERT_TRUE(pair.peer.Write(bytes));
    ASSERT_TRUE(pair.connection.WaitForMessages(3));
    const auto messages = pair.connection.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].header, u"one");
    EXPECT_EQ(messages[0].payload, Bytes{1});
    EXPECT_EQ(messages[1].header, u"two");
    EXPECT_TRUE(messages[1].payloadNull);
    EXPECT_EQ(messages[2].header, u"big");
    EXPECT_EQ(messages[2].payload, big);
    const std::vector<std::size_t> expectedLengths = {MessageBody(u"one", {1}).size(),
                                                      MessageBody(u"two").size(), 0,
                                                      MessageBody(u"big", big).size()};
    const std::vector<UINT> lengths = pair.connection.FrameLengths();
    EXPECT_EQ(std::vector<std::size_t>(lengths.begin(), lengths.end()), expectedLengths);
    EXPECT_EQ(pair.connection.Events(), "C");
}

TEST(PipeConnectionTest, ManySmallOddFramesAfterALargeOneAreAllDeliveredInOrder) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    // Message bodies of an empty header and a 1-byte payload are 7 bytes long, so every frame
    // after the large one starts at an odd offset.
    constexpr std::size_t kSmall = 100000;
    const Bytes large(4u << 20, 0x3C);
    Bytes bytes = Frame(MessageBody(u"large", large));
    for (std::size_t i = 0; i < kSmall; ++i) {
        const Bytes frame = Frame(MessageBody(u"", {static_cast<BYTE>(i)}));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(pair.peer.Write(bytes));
    ASSERT_TRUE(pair.connection.WaitForMessages(1 + kSmall));
    const auto messages = pair.connection.Messages();
    ASSERT_EQ(messages.size(), 1 + kSmall);
    EXPECT_EQ(messages[0].header, u"large");
    EXPECT_EQ(messages[0].payload, large);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < kSmall; ++i) {
        const ReceivedMessage& message = messages[1 + i];
        wrong += message.header.empty() && message.payload == Bytes{static_cast<BYTE>(i)} ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(pair.connection.Events(), "C");
}

TEST(PipeConnectionTest, MalformedBodiesKeepTheLinkUp) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    const Bytes bytes = Concat(Concat(Frame({1, 2}), Frame(pipe_testing::Body(0x11111111, {}))),
                               Frame(MessageBody(u"after")));
    ASSERT_TRUE(pair.peer.Write(bytes));
    ASSERT_TRUE(pair.connection.WaitForMessages(1));
    EXPECT_EQ(pair.connection.Messages()[0].header, u"after");
    EXPECT_EQ(pair.connection.FrameLengths().size(), 3u);
    EXPECT_EQ(pair.connection.Events(), "C");
    EXPECT_TRUE(pair.connection.IsActive());
}

TEST(PipeConnectionTest, LengthPrefixAboveTheMaximumDropsTheLink) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    Bytes prefix(4);
    StoreLittleEndian32(prefix.data(), kMaxPipeFrameBody + 1);
    ASSERT_TRUE(pair.peer.Write(prefix));
    ASSERT_TRUE(pair.connection.WaitForEvents("CD"));
    EXPECT_FALSE(pair.connection.IsActive());
    EXPECT_TRUE(pair.connection.FrameLengths().empty());
    // The peer learns of it once the owner disconnects.
    pair.connection.Disconnect(0);
    EXPECT_EQ(pair.peer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
}

TEST(PipeConnectionTest, NegativeOnMessageDropsTheLink) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    pair.connection.m_messageResult = E_FAIL;
    ASSERT_TRUE(pair.peer.Write(Frame(MessageBody(u"bad"))));
    ASSERT_TRUE(pair.connection.WaitForEvents("CD"));
    EXPECT_FALSE(pair.connection.IsActive());
    pair.connection.Disconnect(0);
    EXPECT_EQ(pair.connection.Events(), "CDX");
}

TEST(PipeConnectionTest, ServerRoleWithReconnectServesTheNextClient) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair(0, 1);
    pair.connection.m_messageResult = E_FAIL;
    ASSERT_TRUE(pair.peer.Write(Frame(MessageBody(u"bye"))));
    // The failed link is closed and a new instance waits for the next client.
    EXPECT_EQ(pair.peer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
    ASSERT_TRUE(pair.connection.WaitForEvents("CD"));
    // The next cycle begins once the old instance is closed; a client that came earlier could
    // still reach the old instance's listener in its last moment.
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return pair.connection.IsActive(); }));
    pair.connection.m_messageResult = S_OK;
    RawPeer second;
    ASSERT_TRUE(second.Open(pair.name));
    ASSERT_TRUE(pair.connection.WaitForEvents("CDC"));
    ASSERT_TRUE(second.Write(Frame(MessageBody(u"hello"))));
    ASSERT_TRUE(pair.connection.WaitForMessages(2));
    EXPECT_EQ(pair.connection.Messages()[1].header, u"hello");
    ASSERT_EQ(pair.connection.SendData(u"reply", 0, nullptr), S_OK);
    Bytes wire;
    ASSERT_TRUE(second.Read(Frame(MessageBody(u"reply")).size(), &wire));
    EXPECT_EQ(wire, Frame(MessageBody(u"reply")));
    pair.connection.Disconnect(0);
    EXPECT_EQ(pair.connection.Events(), "CDCDX");
}

// Callbacks of whole cycles: OnConnect and OnDisconnect in pairs, then the thread's exit.
bool AreWholeCycles(const std::string& events) {
    if (events.size() < 3 || events.size() % 2 == 0 || events.back() != 'X') {
        return false;
    }
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        if (events[i] != (i % 2 == 0 ? 'C' : 'D')) {
            return false;
        }
    }
    return true;
}

TEST(PipeConnectionTest, ClientReconnectsAfterTheServerRestarts) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = UniquePipeName();
    RecordingConnection client;
    ASSERT_EQ(client.Listen(name.c_str(), 1, 1), S_OK);  // opens as a client, retrying
    {
        RecordingConnection server;
        ASSERT_EQ(server.Listen(name.c_str(), 0, 0), S_OK);
        ASSERT_TRUE(client.WaitForEvents("C"));
        ASSERT_TRUE(server.WaitForEvents("C"));
        ASSERT_EQ(client.SendData(u"to first", 0, nullptr), S_OK);
        ASSERT_TRUE(server.WaitForMessages(1));
        server.Disconnect(0);
        ASSERT_TRUE(client.WaitUntil([&] { return client.Events().starts_with("CD"); }));
    }
    // While the old server goes away, the client may still reach its listener for a moment and
    // go through one more short cycle; every cycle still pairs its callbacks.
    RecordingConnection server;
    ASSERT_EQ(server.Listen(name.c_str(), 0, 0), S_OK);
    ASSERT_TRUE(server.WaitForEvents("C"));
    ASSERT_TRUE(client.WaitUntil([&] { return client.Events().back() == 'C'; }));
    ASSERT_EQ(client.SendData(u"to second", 0, nullptr), S_OK);
    ASSERT_TRUE(server.WaitForMessages(1));
    EXPECT_EQ(server.Messages()[0].header, u"to second");
    client.Disconnect(0);
    EXPECT_TRUE(AreWholeCycles(client.Events())) << client.Events();
    EXPECT_GE(client.Events().size(), 5u);
}

TEST(PipeConnectionTest, ConnectOpensOnTheCallingThreadAndTalksBothWays) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = UniquePipeName();
    RecordingConnection server;
    ASSERT_EQ(server.Listen(name.c_str(), 0, 0), S_OK);
    RecordingConnection client;
    // The server's instance exists once its thread has begun; Connect waits for it if busy.
    ASSERT_TRUE(
        haldor::testing::WaitUntil([&] { return client.Connect(name.c_str(), 1000, 0) == S_OK; }));
    ASSERT_TRUE(client.WaitForEvents("C"));
    ASSERT_TRUE(server.WaitForEvents("C"));
    ASSERT_EQ(client.SendData(u"ping", 0, nullptr), S_OK);
    ASSERT_TRUE(server.WaitForMessages(1));
    ASSERT_EQ(server.SendData(u"pong", 0, nullptr), S_OK);
    ASSERT_TRUE(client.WaitForMessages(1));
    EXPECT_EQ(client.Messages()[0].header, u"pong");
    DWORD pid = 0;
    ASSERT_TRUE(server.GetClientProcessId(&pid));
    EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST(PipeConnectionTest, ConnectFailsForAMissingPipe) {
    RecordingConnection client;
    EXPECT_EQ(client.Connect(UniquePipeName().c_str(), 0, 0), E_FAIL);
    EXPECT_FALSE(client.IsActive());
    DWORD pid = 0;
    EXPECT_FALSE(client.GetClientProcessId(&pid));
}

TEST(PipeConnectionTest, FilterSendSkipsAMessageAndTheNextTakesItsPlace) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    pair.connection.m_filter = [](CJXPipesMsg& message) {
        return message.GetTotalSize() == MessageBody(u"skipped").size() ? 1 : 0;
    };
    ASSERT_EQ(pair.connection.SendData(u"keep", 0, nullptr), S_OK);
    ASSERT_EQ(pair.connection.SendData(u"skipped", 0, nullptr), S_OK);
    ASSERT_EQ(pair.connection.SendData(u"last", 0, nullptr), S_OK);
    const Bytes expected = Concat(Frame(MessageBody(u"keep")), Frame(MessageBody(u"last")));
    Bytes wire;
    ASSERT_TRUE(pair.peer.Read(expected.size(), &wire));
    EXPECT_EQ(wire, expected);
    EXPECT_EQ(pair.connection.QueuedMessages(), 0u);
}

TEST(PipeConnectionTest, EveryMessageWrittenWholeGetsOnSentOnceInOrder) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    // Small ones batched together, and one large enough to be written from its own buffer.
    const Bytes large(PipeSendBatch::kCopiedBodyLimit * 4, 0x77);
    const std::vector<Bytes> bodies = {MessageBody(u"one"), MessageBody(u"two", {1, 2, 3}),
                                       MessageBody(u"large", large), MessageBody(u"after")};
    Bytes expected;
    for (const Bytes& body : bodies) {
        ComPtr<CJXPipesMsg> message(new CJXPipesMsg);
        ASSERT_EQ(message->SetBody(body.data(), body.size()), S_OK);
        ASSERT_EQ(pair.connection.Send(message.Get()), S_OK);
        expected = Concat(expected, Frame(body));
    }
    Bytes wire;
    ASSERT_TRUE(pair.peer.Read(expected.size(), &wire));
    EXPECT_EQ(wire, expected);
    ASSERT_TRUE(pair.connection.WaitUntil(
        [&] { return pair.connection.SentBodies().size() >= bodies.size(); }));
    EXPECT_EQ(pair.connection.SentBodies(), bodies);
    EXPECT_EQ(pair.connection.FilteredBodies(), bodies);
}

TEST(PipeConnectionTest, FailedLinkKeepsTheCallbackOrderOfItsMessages) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = UniquePipeName();
    RecordingConnection connection;
    ASSERT_EQ(connection.Listen(name.c_str(), 1, 0), S_OK);
    // Queued before any client: the first link takes them all at once. The large one ends the
    // batch, and more of it than the pipe holds cannot be written until the peer reads.
    const Bytes first = MessageBody(u"first");
    const Bytes large = MessageBody(u"large", Bytes(8u << 20, 0x11));
    const Bytes last = MessageBody(u"last");
    for (const Bytes* body : {&first, &large, &last}) {
        ComPtr<CJXPipesMsg> message(new CJXPipesMsg);
        ASSERT_EQ(message->SetBody(body->data(), body->size()), S_OK);
        ASSERT_EQ(connection.Send(message.Get()), S_OK);
    }
    {
        RawPeer peer;
        ASSERT_TRUE(peer.Open(name));
        Bytes wire;
        ASSERT_TRUE(peer.Read(Frame(first).size(), &wire));
        EXPECT_EQ(wire, Frame(first));
    }
    // The first message went out whole before the link failed; the large one in part, so it is
    // dropped; the last one was let through but not begun, and waits for the next link.
    ASSERT_TRUE(connection.WaitUntil([&] { return connection.Events() == "CD"; }));
    EXPECT_EQ(connection.SentBodies(), std::vector<Bytes>{first});
    // As in the reconnect test above: the next client comes once the old instance is gone.
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return connection.IsActive(); }));
    RawPeer second;
    ASSERT_TRUE(second.Open(name));
    Bytes wire;
    ASSERT_TRUE(second.Read(Frame(last).size(), &wire));
    EXPECT_EQ(wire, Frame(last));
    ASSERT_TRUE(connection.WaitUntil([&] { return connection.SentBodies().size() >= 2; }));
    EXPECT_EQ(connection.SentBodies(), (std::vector<Bytes>{first, last}));
    EXPECT_EQ(connection.FilteredBodies(), (std::vector<Bytes>{first, large, last}));
    EXPECT_EQ(connection.QueuedMessages(), 0u);
    connection.Disconnect(0);
    EXPECT_EQ(connection.Events(), "CDCDX");
}

TEST(PipeConnectionTest, BodyLongerThanAReceiverAcceptsIsRefusedToTheSender) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    // Tag, "m" and NUL take 8 bytes of the body.
    const Bytes data(kMaxPipeFrameBody - 7);
    EXPECT_EQ(pair.connection.SendData(u"m", static_cast<UINT>(data.size()), data.data()),
              E_INVALIDARG);
    EXPECT_EQ(pair.connection.QueuedMessages(), 0u);
    ASSERT_EQ(pair.connection.SendData(u"m", 0, nullptr), S_OK);
    Bytes wire;
    ASSERT_TRUE(pair.peer.Read(Frame(MessageBody(u"m")).size(), &wire));
    EXPECT_EQ(wire, Frame(MessageBody(u"m")));
}

TEST(PipeConnectionTest, NothingMovesWhilePausedAndEverythingAfterResume) {
    haldor::testing::Watchdog watchdog;
    // The I/O thread notices the pause, and passes through its paused loop, when a poll ends:
    // the test steps the clock for that.
    haldor::ManualClock clock;
    LinkedPair pair;
    EXPECT_TRUE(pair.connection.PauseReading());
    // Once the thread waits in its paused loop, nothing it was waiting for can slip through.
    ASSERT_TRUE(StepTheClockUntil([&] { return pair.connection.PausedWaits() >= 1; }, kIoPollMs));
    ASSERT_EQ(pair.connection.SendData(u"queued", 0, nullptr), S_OK);
    ASSERT_TRUE(pair.peer.Write(Frame(MessageBody(u"incoming"))));
    // Two more paused passes of the I/O thread after both were ready: neither went through.
    const int seen = pair.connection.PausedWaits();
    ASSERT_TRUE(
        StepTheClockUntil([&] { return pair.connection.PausedWaits() >= seen + 2; }, kIoPollMs));
    EXPECT_EQ(pair.peer.Available(), 0u);
    EXPECT_TRUE(pair.connection.Messages().empty());

    EXPECT_TRUE(pair.connection.ResumeReading());
    Bytes wire;
    ASSERT_TRUE(pair.peer.Read(Frame(MessageBody(u"queued")).size(), &wire));
    EXPECT_EQ(wire, Frame(MessageBody(u"queued")));
    ASSERT_TRUE(pair.connection.WaitForMessages(1));
    EXPECT_EQ(pair.connection.Messages()[0].header, u"incoming");
}

TEST(PipeConnectionTest, RawModeHandsTheFirstByteAloneThenChunksOfAtMost256) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair(1);
    // Once the thread is back in its main wait after its first read, that read is outstanding
    // for the single byte it asked for.
    ASSERT_TRUE(pair.connection.WaitUntil([&] { return pair.connection.MainWaits() >= 2; }));
    Bytes burst(1000);
    for (std::size_t i = 0; i < burst.size(); ++i) {
        burst[i] = static_cast<BYTE>(i);
    }
    ASSERT_TRUE(pair.peer.Write(burst));
    ASSERT_TRUE(pair.connection.WaitUntil([&] {
        std::size_t total = 0;
        for (const Bytes& chunk : pair.connection.RawChunks()) {
            total += chunk.size();
        }
        return total == burst.size();
    }));
    const std::vector<Bytes> chunks = pair.connection.RawChunks();
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks[0].size(), 1u);
    Bytes joined;
    for (const Bytes& chunk : chunks) {
        EXPECT_LE(chunk.size(), 256u);
        joined = Concat(joined, chunk);
    }
    EXPECT_EQ(joined, burst);
    // Raw data is not framed: nothing was taken for a message.
    EXPECT_TRUE(pair.connection.Messages().empty());
}

TEST(PipeConnectionTest, SendBeyondTheQueueBoundFailsAndLosesNothingQueued) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = UniquePipeName();
    RecordingConnection connection;
    ASSERT_EQ(connection.Listen(name.c_str(), 0, 0), S_OK);  // no client yet: nothing is written
    for (std::size_t i = 0; i < PipeSendQueue::kMaxMessages; ++i) {
        ASSERT_EQ(connection.SendData(u"m", 0, nullptr), S_OK);
    }
    EXPECT_EQ(connection.SendData(u"m", 0, nullptr), E_PIPE_SEND_QUEUE_FULL);
    EXPECT_EQ(connection.QueuedMessages(), PipeSendQueue::kMaxMessages);
    RawPeer peer;
    ASSERT_TRUE(peer.Open(name));
    const Bytes frame = Frame(MessageBody(u"m"));
    Bytes wire;
    ASSERT_TRUE(peer.Read(frame.size() * PipeSendQueue::kMaxMessages, &wire));
    for (std::size_t i = 0; i < PipeSendQueue::kMaxMessages; ++i) {
        ASSERT_TRUE(std::equal(frame.begin(), frame.end(), wire.begin() + i * frame.size()));
    }
    EXPECT_EQ(connection.SendData(u"m", 0, nullptr), S_OK);
}

TEST(PipeConnectionTest, PeerLeavingEndsTheCycleOnceAndDisconnectAddsNoSecondCall) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    pair.peer.Close();
    ASSERT_TRUE(pair.connection.WaitForEvents("CD"));
    // Without reconnect the thread idles until it is disconnected.
    pair.connection.Disconnect(0);
    EXPECT_EQ(pair.connection.Events(), "CDX");
}

TEST(PipeConnectionTest, DisconnectWhileLinkedCallsOnDisconnectOnce) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    pair.connection.Disconnect(0);
    EXPECT_EQ(pair.connection.Events(), "CDX");
    EXPECT_EQ(pair.peer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
}

TEST(PipeConnectionTest, DisconnectThatDoesNotWaitStillEndsTheThread) {
    haldor::testing::Watchdog watchdog;
    LinkedPair pair;
    pair.connection.Disconnect(1);
    // The thread ends on its own; the next waiting Disconnect waits for it and closes the pipe.
    ASSERT_TRUE(pair.connection.WaitForEvents("CDX"));
    pair.connection.Disconnect(0);
    EXPECT_EQ(pair.peer.ReadUntilClosed(), ERROR_BROKEN_PIPE);
    // The connection can be used again.
    const std::u16string name = UniquePipeName();
    ASSERT_EQ(pair.connection.Listen(name.c_str(), 0, 0), S_OK);
    RawPeer peer;
    ASSERT_TRUE(peer.Open(name));
    ASSERT_TRUE(pair.connection.WaitForEvents("CDXC"));
}

TEST(PipeConnectionTest, AttachAdoptsAnOpenHandleWithoutAName) {
    haldor::testing::Watchdog watchdog;
    const std::u16string name = UniquePipeName();
    RecordingConnection server;
    ASSERT_EQ(server.Listen(name.c_str(), 0, 0), S_OK);
    RawPeer opened;
    ASSERT_TRUE(opened.Open(name));
    RecordingConnection client;
    ASSERT_EQ(client.Attach(opened.Detach(), nullptr, 1, 0), S_OK);
    EXPECT_EQ(client.GetName(), CString());
    ASSERT_TRUE(client.WaitForEvents("C"));
    ASSERT_EQ(client.SendData(u"adopted", 0, nullptr), S_OK);
    ASSERT_TRUE(server.WaitForMessages(1));
    // Without a name there is no reconnecting: the link failing leaves the thread idle.
    server.Disconnect(0);
    ASSERT_TRUE(client.WaitForEvents("CD"));
    EXPECT_FALSE(client.IsActive());
}

TEST(PipeConnectionTest, RawBytesOfAReadThatCompletesAsTheThreadStopsAreStillHandedOn) {
    haldor::testing::Watchdog watchdog;
    // The held wait below is reached by ending the current one: the test steps the clock.
    haldor::ManualClock clock;
    const std::u16string name = UniquePipeName();
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, 0, 1,
                                     1024, 1024, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
    RecordingConnection connection;
    connection.m_raw = 1;
    ASSERT_EQ(connection.Attach(server, nullptr, 0, 1), S_OK);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(client, "a", 1, &written, nullptr));
    // Once "a" is handed on, the next read, for one byte, is outstanding.
    ASSERT_TRUE(connection.WaitUntil([&] { return connection.RawChunks().size() == 1; }));
    connection.m_holdMainWaitsUntilStop = true;
    ASSERT_TRUE(StepTheClockUntil([&] { return connection.Holding(); }, kIoPollMs));
    ASSERT_TRUE(WriteFile(client, "b", 1, &written, nullptr));
    // The outstanding read has taken "b" out of the pipe.
    DWORD available = 1;
    while (available != 0) {
        ASSERT_TRUE(PeekNamedPipe(server, nullptr, 0, nullptr, &available, nullptr));
        std::this_thread::yield();
    }
    connection.Disconnect(0);
    EXPECT_EQ(connection.RawChunks(), (std::vector<Bytes>{{'a'}, {'b'}}));
    CloseHandle(client);
}

}  // namespace
