#include "outputs/cameras_share.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "outputs/cameras_share_test_support.h"
#include "platform/base/hresult.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_testing.h"

namespace {

using cameras_share_testing::ListRequest;
using cameras_share_testing::ListTexts;
using cameras_share_testing::ShareClient;
using cameras_share_testing::Subscription;
using haldor::testing::WaitUntil;

constexpr char16_t kSecret[] = u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// The program's side: the cameras it lists, and the keys it was last told to grab.
class FakeOwner : public CamerasShareOwner {
public:
    std::vector<SharedCamera> SharedCameras() override {
        std::lock_guard guard(lock);
        return cameras;
    }
    void EnableSourcesByName(const std::set<CString>& keys) override {
        if (block) {
            entered.set_value();
            released.wait();
        }
        std::lock_guard guard(lock);
        enabled = keys;
        ++enableCalls;
    }
    std::set<CString> Enabled() {
        std::lock_guard guard(lock);
        return enabled;
    }

    std::mutex lock;
    std::vector<SharedCamera> cameras;
    std::set<CString> enabled;
    int enableCalls = 0;
    // While set, the service thread waits inside EnableSourcesByName until `released` is ready.
    std::atomic<bool> block{false};
    std::promise<void> entered;
    std::shared_future<void> released;
};

// A service started on the first free port from 2000, as the "camshare" switch searches.
std::unique_ptr<CCamerasShare> StartOnAFreePort(
    std::unique_ptr<CamerasShareOwner> owner = nullptr,
    const char* address = haldor::net::kLoopbackAddress) {
    // A failed start leaves the service as it was, so the next port may be tried with it.
    auto service = std::make_unique<CCamerasShare>(kSecret, std::move(owner));
    for (WORD port = 2000; port < 3000; ++port) {
        if (SUCCEEDED(service->Start(port, address))) {
            return service;
        }
    }
    return nullptr;
}

HRESULT SendFrame(CCamerasShare& service, const CString& key, std::uint32_t first, BYTE fill,
                  std::size_t count = 16) {
    std::vector<BYTE> pixels(count, fill);
    ComPtr<CCamerasShareMsg> message =
        CCamerasShareMsg::MakeFrame(first, 7, pixels.data(), static_cast<LONG>(count));
    return service.SendCommand(key, static_cast<IUnknown*>(message.Get()));
}

// Waits until the service closes the peer's connection (it sends nothing, so the connection
// only signals once closed); true when it did within the real-time limit.
bool ClosedByTheService(HANDLE peer) {
    return WaitForSingleObject(peer, 20000) == WAIT_OBJECT_0;
}

TEST(CamerasShareTest, ATakenPortFailsTheStartSoTheNextPortIsTried) {
    std::unique_ptr<CCamerasShare> first = StartOnAFreePort();
    ASSERT_NE(first, nullptr);
    CCamerasShare second(kSecret);
    EXPECT_EQ(second.Start(first->Port()), HRESULT_FROM_WIN32(WSAEADDRINUSE));
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(first->Start(first->Port()), E_UNEXPECTED);
}

TEST(CamerasShareTest, DeletingTheServiceEndsItsThreadClosesItsPeersAndFreesThePort) {
    std::unique_ptr<CCamerasShare> service = StartOnAFreePort();
    ASSERT_NE(service, nullptr);
    const WORD port = service->Port();
    EXPECT_TRUE(service->IsRunning());
    HANDLE peer = tcp_testing::ConnectLoopback(port);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return service->ConnectionCount() == 1; }));

    service.reset();
    EXPECT_TRUE(ClosedByTheService(peer));
    CloseHandle(peer);
    int error = 0;
    HANDLE again = haldor::net::ListenTcp(port, &error);
    EXPECT_NE(again, nullptr) << error;
    CloseHandle(again);
}

// Clients that prove themselves are held up to a bound for each address they come from, and
// up to a bound of all: one more is turned away, and the others go on being served.
TEST(CamerasShareTest, ClientsBeyondTheBoundsAreTurnedAway) {
    std::unique_ptr<CCamerasShare> service = StartOnAFreePort();
    ASSERT_NE(service, nullptr);
    std::vector<std::unique_ptr<ShareClient>> clients;
    const auto proven = [&](const char* from) {
        auto client = std::make_unique<ShareClient>(service->Port(), "127.0.0.1", from);
        EXPECT_TRUE(client->connected()) << from;
        const bool taken = client->Prove(kSecret);
        clients.push_back(std::move(client));
        return taken;
    };
    for (std::size_t i = 0; i < CCamerasShare::kMaxConnectionsPerPeer; ++i) {
        ASSERT_TRUE(proven("127.0.0.2")) << i;
    }
    EXPECT_FALSE(proven("127.0.0.2")) << "one address has its share";
    EXPECT_TRUE(clients.back()->ClosedByTheService());
    for (std::size_t i = CCamerasShare::kMaxConnectionsPerPeer; i < CCamerasShare::kMaxConnections;
         ++i) {
        ASSERT_TRUE(proven("127.0.0.3")) << i;
    }
    EXPECT_FALSE(proven("127.0.0.4")) << "the service has no place left";
    EXPECT_TRUE(clients.back()->ClosedByTheService());
    ASSERT_TRUE(clients.front()->Send(ListRequest()));
    EXPECT_EQ(clients.front()->Read(), ListRequest());
}

// A newcomer that says nothing is held until its time to prove itself has run out, on the
// platform clock, and no longer.
TEST(CamerasShareTest, ANewcomerIsTurnedAwayWhenItsTimeToProveRunsOut) {
    haldor::ManualClock clock(1000);
    std::unique_ptr<CCamerasShare> service = StartOnAFreePort();
    ASSERT_NE(service, nullptr);
    ShareClient silent(service->Port());
    ASSERT_TRUE(WaitUntil([&] { return service->ConnectionCount() == 1; }));
    const ULONGLONG accepted = GetTickCount64();
    ASSERT_TRUE(
        haldor::testing::StepTheWaitsUntil([&] { return service->ConnectionCount() == 0; }, 100));
    EXPECT_GE(GetTickCount64() - accepted, CCamerasShare::kProofTimeMs);
    EXPECT_LE(GetTickCount64() - accepted, CCamerasShare::kProofTimeMs + 200);
    EXPECT_TRUE(silent.ClosedByTheService());
}

TEST(CamerasShareTest, AServiceWithoutASecretDoesNotStart) {
    CCamerasShare service{CString()};
    EXPECT_EQ(service.Start(2000), E_INVALIDARG);
    EXPECT_FALSE(service.IsRunning());
}

TEST(CamerasShareTest, AServiceNeverStartedIsDeletedWithoutAThread) {
    auto service = std::make_unique<CCamerasShare>(kSecret);
    EXPECT_FALSE(service->IsRunning());
    EXPECT_EQ(service->ConnectionCount(), 0);
    EXPECT_EQ(service->Port(), 0);
    service.reset();
}

// A service with two cameras of its owner, and the owner kept for the checks.
class CamerasShareProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_unique<FakeOwner>();
        owner = made.get();
        owner->cameras = {{u"Desk Camera", u"obj-moniker-desk"}, {u"", u"obj-moniker-gone"}};
        service = StartOnAFreePort(std::move(made));
        ASSERT_NE(service, nullptr);
    }

    // A client that proved itself.
    std::unique_ptr<ShareClient> Proven() {
        auto client = std::make_unique<ShareClient>(service->Port());
        EXPECT_TRUE(client->connected());
        EXPECT_TRUE(client->Prove(kSecret));
        return client;
    }
    // A client subscribed to `key`, its reply read.
    std::unique_ptr<ShareClient> Subscriber(const std::u16string& key) {
        auto client = Proven();
        EXPECT_TRUE(client->Send(Subscription(key)));
        EXPECT_EQ(client->Read(), Subscription(key)) << "the reply repeats the request";
        return client;
    }

    FakeOwner* owner = nullptr;
    std::unique_ptr<CCamerasShare> service;
};

// Any program can connect; only one that proves it belongs is told anything. Whatever else a
// newcomer sends, or a wrong proof, ends its connection with nothing sent.
TEST_F(CamerasShareProtocolTest, ANewcomerThatDoesNotProveItselfGetsNothing) {
    std::u16string nearly(kSecret);
    nearly.back() = u'9';
    struct Case {
        const char* why;
        std::vector<BYTE> first;
    };
    const Case cases[] = {
        {"a list", ListRequest()},
        {"a subscription", Subscription(u"obj-moniker-desk")},
        {"a wrong secret", cameras_share_testing::Proof(nearly)},
        {"no secret", cameras_share_testing::Proof(u"")},
        {"the secret cut short",
         cameras_share_testing::Proof(std::u16string(kSecret).substr(0, 63))},
    };
    for (const Case& test : cases) {
        ShareClient client(service->Port());
        ASSERT_TRUE(client.Send(test.first)) << test.why;
        ASSERT_TRUE(client.Send(ListRequest())) << test.why;
        EXPECT_EQ(client.Read(), std::nullopt) << test.why;
        EXPECT_TRUE(client.ClosedByTheService()) << test.why;
    }
    EXPECT_TRUE(owner->Enabled().empty()) << "nothing was grabbed for a newcomer";
    ASSERT_EQ(SendFrame(*service, u"obj-moniker-desk", 1, 0x40), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return service->ConnectionCount() == 0; }));
}

// Connections that never prove anything are held only a few at once: a flood of them cannot
// keep out a client that proves itself, which is then served as ever.
TEST_F(CamerasShareProtocolTest, NewcomersThatNeverProveCannotKeepAClientOut) {
    std::vector<std::unique_ptr<ShareClient>> silent;
    for (std::size_t i = 0; i < 4 * CCamerasShare::kMaxNewcomers; ++i) {
        silent.push_back(std::make_unique<ShareClient>(service->Port()));
        ASSERT_TRUE(silent.back()->connected());
    }
    auto client = Proven();
    ASSERT_TRUE(client->Send(ListRequest()));
    EXPECT_TRUE(client->Read().has_value());
    EXPECT_LE(service->ConnectionCount(), static_cast<LONG>(CCamerasShare::kMaxNewcomers + 1));
    EXPECT_TRUE(silent.front()->ClosedByTheService()) << "the longest waiting went first";
}

TEST_F(CamerasShareProtocolTest, AListNamesEachCameraAndItsKey) {
    auto proven = Proven();
    ShareClient& client = *proven;
    ASSERT_TRUE(client.Send(ListRequest()));
    const std::optional<std::vector<BYTE>> reply = client.Read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(ReadLittleEndian(reply->data()), kCamerasShareListTag);
    EXPECT_EQ(ListTexts(*reply), (std::vector<std::u16string>{u"Desk Camera", u"obj-moniker-desk",
                                                              u"", u"obj-moniker-gone"}));
    // Without cameras the reply is the tag alone.
    {
        std::lock_guard guard(owner->lock);
        owner->cameras.clear();
    }
    ASSERT_TRUE(client.Send(ListRequest()));
    EXPECT_EQ(client.Read(), ListRequest());
}

TEST_F(CamerasShareProtocolTest, SubscribersReceiveTheFramesOfTheirCameraOnly) {
    auto first = Subscriber(u"obj-moniker-desk");
    auto second = Subscriber(u"obj-moniker-desk");
    auto other = Subscriber(u"obj-moniker-gone");
    auto none = Subscriber(u"");
    EXPECT_EQ(owner->Enabled(), (std::set<CString>{u"obj-moniker-desk", u"obj-moniker-gone"}))
        << "an empty subscription keeps nothing grabbing";

    for (std::uint32_t frame = 1; frame <= 3; ++frame) {
        ASSERT_EQ(SendFrame(*service, u"obj-moniker-desk", frame, 0x40), S_OK);
        for (ShareClient* client : {first.get(), second.get()}) {
            const std::optional<std::vector<BYTE>> received = client->Read();
            ASSERT_TRUE(received.has_value());
            ASSERT_EQ(received->size(), 12u + 16u);
            EXPECT_EQ(ReadLittleEndian(received->data()), kCamerasShareFrameTag);
            EXPECT_EQ(ReadLittleEndian(received->data() + 4), frame);
            EXPECT_EQ(ReadLittleEndian(received->data() + 8), 7u);
            EXPECT_EQ(received->back(), 0x40);
        }
    }
    // A later list request is answered after the frames: the others saw no frame before it.
    for (ShareClient* client : {other.get(), none.get()}) {
        ASSERT_TRUE(client->Send(ListRequest()));
        const std::optional<std::vector<BYTE>> next = client->Read();
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(ReadLittleEndian(next->data()), kCamerasShareListTag);
    }
}

TEST_F(CamerasShareProtocolTest, ARequestWrittenByteByByteIsReassembled) {
    ShareClient client(service->Port());
    std::vector<BYTE> bytes = cameras_share_testing::Framed(cameras_share_testing::Proof(kSecret));
    const std::vector<BYTE> subscription =
        cameras_share_testing::Framed(Subscription(u"obj-moniker-desk"));
    bytes.insert(bytes.end(), subscription.begin(), subscription.end());
    for (const BYTE byte : bytes) {
        ASSERT_TRUE(client.Write({byte}));
    }
    EXPECT_EQ(client.Read(), cameras_share_testing::ProofTaken());
    EXPECT_EQ(client.Read(), Subscription(u"obj-moniker-desk"));
    EXPECT_EQ(owner->Enabled(), std::set<CString>{u"obj-moniker-desk"});
}

TEST_F(CamerasShareProtocolTest, AnEmptyOrOverlongFrameClosesTheConnection) {
    struct Case {
        const char* why;
        std::uint32_t length;
    };
    for (const Case& test :
         {Case{"empty", 0}, Case{"above the bound", CCamerasShareConnection::kMaxRequestBytes + 1},
          Case{"as long as memory", 0xFFFFFFFF}}) {
        ShareClient client(service->Port());
        std::vector<BYTE> header;
        AppendLittleEndian(header, test.length);
        ASSERT_TRUE(client.Write(header)) << test.why;
        EXPECT_TRUE(client.ClosedByTheService()) << test.why;
    }
    EXPECT_TRUE(WaitUntil([&] { return service->ConnectionCount() == 0; }));
}

// A request as long as the bound is still a request: read, and the next one answered.
TEST_F(CamerasShareProtocolTest, ARequestAsLongAsTheBoundIsRead) {
    auto proven = Proven();
    ShareClient& client = *proven;
    std::vector<BYTE> longest;
    AppendLittleEndian(longest, 0x12345678);  // a tag the service ignores
    longest.resize(CCamerasShareConnection::kMaxRequestBytes, 0x55);
    ASSERT_TRUE(client.Send(longest));
    ASSERT_TRUE(client.Send(ListRequest()));
    const std::optional<std::vector<BYTE>> reply = client.Read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(ReadLittleEndian(reply->data()), kCamerasShareListTag);
}

// Many small requests in one stream are read in one pass; unknown tags and short payloads are
// ignored, and the list request behind them is answered.
TEST_F(CamerasShareProtocolTest, AHugeStreamOfIgnoredRequestsIsReadThrough) {
    auto proven = Proven();
    ShareClient& client = *proven;
    std::vector<BYTE> stream;
    for (int i = 0; i < 100000; ++i) {
        std::vector<BYTE> unknown;
        AppendLittleEndian(unknown, 0x12345678);
        const std::vector<BYTE> framed =
            cameras_share_testing::Framed(i % 2 == 0 ? unknown : std::vector<BYTE>{1, 2, 3});
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    const std::vector<BYTE> list = cameras_share_testing::Framed(ListRequest());
    stream.insert(stream.end(), list.begin(), list.end());
    ASSERT_TRUE(client.Write(stream));
    const std::optional<std::vector<BYTE>> reply = client.Read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(ReadLittleEndian(reply->data()), kCamerasShareListTag);
}

// A subscriber that never reads keeps only its newest frames: what the service holds for it
// stays bounded however many frames come.
TEST_F(CamerasShareProtocolTest, ASubscriberThatDoesNotReadLosesItsOldestFrames) {
    auto idle = Subscriber(u"obj-moniker-desk");
    constexpr std::size_t kFrameBytes = 256 * 1024;
    for (std::uint32_t frame = 0; frame < 100; ++frame) {
        ASSERT_EQ(SendFrame(*service, u"obj-moniker-desk", frame, 1, kFrameBytes), S_OK);
    }
    const LONG bound =
        static_cast<LONG>((CCamerasShareConnection::kMaxQueuedFrames + 1) * (kFrameBytes + 12));
    for (int look = 0; look < 20; ++look) {
        EXPECT_LE(service->QueuedBytes(), bound);
    }
    // What it reads at last ends with the newest frame.
    std::uint32_t last = 0;
    while (last != 99) {
        const std::optional<std::vector<BYTE>> received = idle->Read();
        ASSERT_TRUE(received.has_value());
        last = ReadLittleEndian(received->data() + 4);
    }
    EXPECT_EQ(last, 99u);
}

// The frame threads never wait for the service thread: a frame is handed over while that
// thread is busy in the program (as it is when it switches grabbing under the sources lock).
TEST_F(CamerasShareProtocolTest, HandingOverAFrameNeverWaitsForTheServiceThread) {
    std::promise<void> release;
    owner->released = release.get_future().share();
    owner->block = true;
    auto proven = Proven();
    ShareClient& client = *proven;
    ASSERT_TRUE(client.Send(Subscription(u"obj-moniker-desk")));
    owner->entered.get_future().wait();
    for (std::uint32_t frame = 0; frame < 3 * CCamerasShare::kMaxPendingFrames; ++frame) {
        EXPECT_EQ(SendFrame(*service, u"obj-moniker-desk", frame, 2), S_OK);
    }
    owner->block = false;
    release.set_value();
    EXPECT_EQ(client.Read(), Subscription(u"obj-moniker-desk"));
    // Only the newest frames handed over while the thread was away were kept, and of those the
    // connection queues as many as its own bound allows.
    const auto last = static_cast<std::uint32_t>(3 * CCamerasShare::kMaxPendingFrames);
    for (std::uint32_t frame = last - CCamerasShareConnection::kMaxQueuedFrames; frame < last;
         ++frame) {
        const std::optional<std::vector<BYTE>> received = client.Read();
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(ReadLittleEndian(received->data() + 4), frame);
    }
}

// A client that asks without reading gets as many replies queued as the bound allows; the
// next reply fails, which closes its connection.
TEST(CamerasShareConnectionTest, RepliesQueueUpToTheirLimitAndTheNextFails) {
    CCamerasShareConnection connection(nullptr, 0, 0);
    for (std::size_t reply = 0; reply < CCamerasShareConnection::kMaxQueuedReplies; ++reply) {
        ASSERT_EQ(connection.Reply({1, 2, 3, 4}), S_OK) << reply;
    }
    EXPECT_EQ(connection.Reply({1, 2, 3, 4}), E_FAIL);
    EXPECT_EQ(connection.QueuedBytes(), CCamerasShareConnection::kMaxQueuedReplies * 4);
}

TEST(CamerasShareTest, SendCommandRefusesWhatIsNoFrameAndAServiceNotRunning) {
    CCamerasShare stopped(kSecret);
    std::vector<BYTE> pixels(4, 0);
    ComPtr<CCamerasShareMsg> frame = CCamerasShareMsg::MakeFrame(1, 2, pixels.data(), 4);
    EXPECT_EQ(stopped.SendCommand(u"k", static_cast<IUnknown*>(frame.Get())), E_FAIL);
    EXPECT_EQ(stopped.SendCommand(u"k", nullptr), E_POINTER);
    ComPtr<CCamerasShareMsg> reply(new CCamerasShareMsg());
    AppendLittleEndian(reply->payload, kCamerasShareListTag);
    EXPECT_EQ(stopped.SendCommand(u"k", static_cast<IUnknown*>(reply.Get())), E_INVALIDARG);
    EXPECT_EQ(CCamerasShareMsg::MakeFrame(1, 2, nullptr, 4), nullptr);
    EXPECT_EQ(CCamerasShareMsg::MakeFrame(1, 2, pixels.data(), 0), nullptr);
    EXPECT_EQ(frame->payload.size(), 16u);
}

// The service is out of reach of other machines unless its address says otherwise.
TEST(CamerasShareTest, OtherAddressesOfTheMachineReachOnlyAServiceThatListensOnThem) {
    const std::string outside = tcp_testing::NonLoopbackAddress();
    if (outside.empty()) {
        GTEST_SKIP() << "this machine has no address beside the loopback one";
    }
    std::unique_ptr<CCamerasShare> loopback = StartOnAFreePort();
    ASSERT_NE(loopback, nullptr);
    EXPECT_FALSE(ShareClient(loopback->Port(), outside.c_str()).connected());

    std::unique_ptr<CCamerasShare> everywhere = StartOnAFreePort(nullptr, "0.0.0.0");
    ASSERT_NE(everywhere, nullptr);
    ShareClient client(everywhere->Port(), outside.c_str());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Prove(kSecret));
    ASSERT_TRUE(client.Send(ListRequest()));
    EXPECT_EQ(client.Read(), ListRequest());
}

}  // namespace
