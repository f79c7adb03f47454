// Events from the program to the sinks clients advised, one-way and synchronous.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "platform/automation/automation_test_objects.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"

namespace automation_test {
namespace {

using haldor::ManualClock;
using haldor::automation::AutomationClient;
using haldor::automation::RemoteObject;
using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationText;

using AutomationEventsTest = TransportTest;

// What the sinks of one client saw, across threads.
struct SinkLog {
    std::mutex lock;
    std::vector<std::u16string> entries;

    std::size_t Size() {
        std::lock_guard guard(lock);
        return entries.size();
    }
    // A sink tagged `tag`: logs "<tag><dispid>:<count>" and answers kAsk with "answer-<tag>".
    haldor::automation::LocalObject Sink(char16_t tag) {
        return [this, tag](REFIID, DISPID id, WORD, std::vector<AutomationValue>& arguments,
                           AutomationValue* result) {
            std::u16string entry{tag};
            entry += static_cast<char16_t>(u'0' + id);
            if (!arguments.empty()) {
                entry += u':';
                entry += static_cast<char16_t>(u'0' + std::get<std::int32_t>(arguments[0]));
            }
            if (id == kAsk) {
                *result = AutomationText(u"answer-" + std::u16string{tag});
            }
            std::lock_guard guard(lock);
            entries.push_back(entry);
            return S_OK;
        };
    }
};

std::vector<VARIANT> Count(LONG count) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = count;
    return {value};
}

// A client thread that advises one sink per tag on the program's root object, then does `then`.
class AdvisedClient {
public:
    AdvisedClient(AutomationConnection end, SinkLog* log, std::u16string tags,
                  std::function<void(AutomationClient&)> then)
        : thread_([this, end = std::move(end), log, tags, then]() mutable {
              AutomationClient client(std::move(end));
              RemoteObject root = 0;
              EXPECT_EQ(client.GetActiveObject(kTestClass, &root), S_OK);
              for (const char16_t tag : tags) {
                  DWORD cookie = 0;
                  EXPECT_EQ(
                      client.Advise(root, kEventsIid,
                                    client.AddLocalObject(log->Sink(tag), {kEventsIid}), &cookie),
                      S_OK);
                  cookies_.push_back(cookie);
              }
              advised_ = true;
              then(client);
              done_ = true;
          }) {
        EXPECT_TRUE(PumpUntil([this] { return advised_.load(); }));
    }
    ~AdvisedClient() { Join(); }
    void Join() {
        if (thread_.joinable()) {
            EXPECT_TRUE(PumpUntil([this] { return done_.load(); }));
            thread_.join();
        }
    }
    // For a client that no longer calls: the program's UI thread does not run meanwhile.
    void JoinWithoutServing() { thread_.join(); }
    DWORD cookie(std::size_t index) const { return cookies_[index]; }

private:
    std::vector<DWORD> cookies_;
    std::atomic<bool> advised_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Serves the program's calls until `stop`.
std::function<void(AutomationClient&)> ServeUntil(std::atomic<bool>* stop) {
    return [stop](AutomationClient& client) {
        while (!stop->load()) {
            client.ServeCalls(5);
        }
    };
}

TEST_F(AutomationEventsTest, EventsReachTwoSinksInAdviseOrderAndASynchronousOneReadsTheAnswer) {
    SinkLog log;
    std::atomic<bool> stop{false};
    AdvisedClient client(Connect(), &log, u"ab", ServeUntil(&stop));
    ASSERT_EQ(root_->events().SinkCount(), 2u);

    EXPECT_EQ(root_->events().Fire(kTick, Count(1)), S_OK);
    EXPECT_EQ(root_->events().Fire(kTick, Count(2)), S_OK);
    std::u16string answer;
    EXPECT_EQ(root_->events().Fire(kAsk, {}, &answer), S_OK);
    EXPECT_EQ(answer, u"answer-b");  // the last sink's
    ASSERT_TRUE(haldor::testing::WaitUntil([&] { return log.Size() == 6; }));
    EXPECT_EQ(log.entries,
              (std::vector<std::u16string>{u"a1:1", u"b1:1", u"a1:2", u"b1:2", u"a2", u"b2"}));
    stop = true;
}

TEST_F(AutomationEventsTest, AClientWithdrawsOnlyItsOwnSinks) {
    SinkLog log;
    std::atomic<bool> stop{false};
    AdvisedClient first(Connect(), &log, u"a", ServeUntil(&stop));
    const DWORD firstCookie = first.cookie(0);
    RunClient(Connect(), [firstCookie](AutomationClient& client) {
        RemoteObject root = 0;
        ASSERT_EQ(client.GetActiveObject(kTestClass, &root), S_OK);
        EXPECT_EQ(client.Unadvise(root, kEventsIid, firstCookie), CONNECT_E_NOCONNECTION);
    });
    EXPECT_EQ(root_->events().SinkCount(), 1u);
    stop = true;
    first.Join();
    // The first client's end took its sink with it.
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; }));
    EXPECT_EQ(root_->events().SinkCount(), 0u);
}

TEST_F(AutomationEventsTest, ASynchronousFiringToADeadClientAnswersTheDefaultWithoutWaiting) {
    ManualClock clock;
    haldor::testing::Watchdog watchdog;
    SinkLog log;
    std::atomic<bool> die{false};
    AdvisedClient client(Connect(), &log, u"a", [&die](AutomationClient&) {
        haldor::testing::WaitUntil([&die] { return die.load(); });
    });
    die = true;
    client.JoinWithoutServing();  // the client's end is closed; the program has not looked yet
    ASSERT_EQ(root_->events().SinkCount(), 1u);

    std::u16string answer;
    EXPECT_EQ(root_->events().Fire(kAsk, {}, &answer), S_OK);  // the clock never moved
    EXPECT_EQ(answer, u"");
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 0; }));
    EXPECT_EQ(root_->events().SinkCount(), 0u);
}

TEST_F(AutomationEventsTest, ASynchronousFiringToASilentClientAnswersTheDefaultAfterTheTimeout) {
    ManualClock clock;
    haldor::testing::Watchdog watchdog;
    SinkLog log;
    std::atomic<bool> wake{false};
    AdvisedClient client(Connect(), &log, u"a", [&wake](AutomationClient&) {
        haldor::testing::WaitUntil([&wake] { return wake.load(); });
    });

    // One-way events do not wait for a client that does not read.
    EXPECT_EQ(root_->events().Fire(kTick, Count(1)), S_OK);

    std::atomic<std::size_t> pendingBeforeTheEnd{0};
    std::thread clockHand([&pendingBeforeTheEnd] {
        ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
        ManualClock::Advance(TestOptions().callTimeoutMs - 1);
        pendingBeforeTheEnd = ManualClock::PendingWaitCount();
        ManualClock::Advance(1);
    });
    std::u16string answer;
    EXPECT_EQ(root_->events().Fire(kAsk, {}, &answer), S_OK);
    clockHand.join();
    EXPECT_EQ(pendingBeforeTheEnd, 1u);
    EXPECT_EQ(answer, u"");
    wake = true;
}

// A silent client's sinks cost a synchronous firing one time-out between them, not one each: the
// clock moves past the time-out once, and the firing ends.
TEST_F(AutomationEventsTest, ASilentClientsSinksStallASynchronousFiringOnce) {
    ManualClock clock;
    haldor::testing::Watchdog watchdog;
    SinkLog log;
    std::atomic<bool> wake{false};
    AdvisedClient client(Connect(), &log, u"abc", [&wake](AutomationClient&) {
        haldor::testing::WaitUntil([&wake] { return wake.load(); });
    });
    std::thread clockHand([] {
        ASSERT_TRUE(haldor::testing::WaitForTimedWaits(1));
        ManualClock::Advance(TestOptions().callTimeoutMs);
    });
    std::u16string answer;
    EXPECT_EQ(root_->events().Fire(kAsk, {}, &answer), S_OK);
    clockHand.join();
    EXPECT_EQ(answer, u"");
    wake = true;
}

// Four clients of four sinks each that never answer but keep their connections alive: one
// synchronous firing waits one call time-out in all, keep-alives or not. The client that let
// its call go unanswered for all that time is told so and let go; the others are not waited
// for and keep their connections.
TEST_F(AutomationEventsTest, SilentClientsWithKeepAlivesStallAFiringOneTimeOutInAll) {
    ManualClock clock;
    haldor::testing::Watchdog watchdog;
    SinkLog logs[4];
    std::atomic<bool> wake{false};
    std::vector<std::unique_ptr<AdvisedClient>> clients;
    std::atomic<HRESULT> letGo[4] = {S_OK, S_OK, S_OK, S_OK};
    std::atomic<int> ready{0};
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<AdvisedClient>(
            Connect(), &logs[i], u"abcd", [&wake, &letGo, &ready, i](AutomationClient& client) {
                const RemoteObject root = Root(client);
                ++ready;
                while (!wake) {
                    // A frame now and then, and no answer.
                    const HRESULT hr = client.AddRef(root);
                    client.Release(root);
                    if (FAILED(hr)) {
                        letGo[i] = hr;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }));
    }
    ASSERT_TRUE(PumpUntil([&ready] { return ready == 4; }));
    const ULONGLONG start = GetTickCount64();
    std::atomic<bool> fired{false};
    std::thread clockHand([&fired] {
        haldor::testing::StepTheWaitsUntil([&fired] { return fired.load(); },
                                           TestOptions().callTimeoutMs / 4);
    });
    std::u16string answer;
    EXPECT_EQ(root_->events().Fire(kAsk, {}, &answer), S_OK);
    fired = true;
    clockHand.join();
    EXPECT_LE(GetTickCount64() - start, TestOptions().callTimeoutMs);
    EXPECT_EQ(answer, u"");
    EXPECT_TRUE(PumpUntil([this] { return server_->ConnectionCount() == 3; }));
    EXPECT_TRUE(haldor::testing::WaitUntil([&letGo] { return letGo[0] == RPC_E_TIMEOUT; }))
        << "the first client was told why it was let go";
    wake = true;
    for (const auto& client : clients) {
        client->Join();
    }
    EXPECT_EQ(letGo[1], S_OK);
    EXPECT_EQ(letGo[2], S_OK);
    EXPECT_EQ(letGo[3], S_OK);
}

// A client may advise only so many sinks, each of which a firing calls.
TEST_F(AutomationEventsTest, AClientAdvisesNoMoreSinksThanTheLimit) {
    RunClient(Connect(), [](AutomationClient& client) {
        const RemoteObject root = Root(client);
        SinkLog log;
        for (std::size_t i = 0; i < TestOptions().sinkLimit; ++i) {
            DWORD cookie = 0;
            EXPECT_EQ(client.Advise(root, kEventsIid,
                                    client.AddLocalObject(log.Sink(u'a'), {kEventsIid}), &cookie),
                      S_OK);
        }
        DWORD cookie = 0;
        EXPECT_EQ(client.Advise(root, kEventsIid,
                                client.AddLocalObject(log.Sink(u'z'), {kEventsIid}), &cookie),
                  CONNECT_E_ADVISELIMIT);
    });
}

// The program fires an event from its own code (not from a client's call) on an object only the
// client holds, and the client lets go of that object before it answers: the object lives until
// the firing code has returned, and goes afterwards.
TEST_F(AutomationEventsTest, AnObjectReleasedDuringASynchronousFiringOutlivesTheFiringCode) {
    auto* firing = new TestObject;
    ComPtr<TestObject> held(firing);
    ASSERT_EQ(
        haldor::automation::RegisterActiveObject(kTestClass, static_cast<ITestObject*>(firing)),
        S_FALSE);
    std::atomic<bool> advised{false};
    std::atomic<bool> stop{false};
    std::atomic<HRESULT> afterRelease{S_OK};
    std::thread client([&, end = Connect()]() mutable {
        AutomationClient automation(std::move(end));
        RemoteObject object = 0;
        EXPECT_EQ(automation.GetActiveObject(kTestClass, &object), S_OK);
        DWORD cookie = 0;
        const auto sink = [&automation, &afterRelease, object](REFIID, DISPID, WORD,
                                                               std::vector<AutomationValue>&,
                                                               AutomationValue*) {
            automation.Release(object);
            // A round trip: the program has run the release before this answers.
            DISPID id = 0;
            afterRelease = automation.GetIDsOfNames(object, kObjectIid, u"Add", &id);
            return S_OK;
        };
        EXPECT_EQ(automation.Advise(object, kEventsIid,
                                    automation.AddLocalObject(sink, {kEventsIid}), &cookie),
                  S_OK);
        advised = true;
        while (!stop) {
            automation.ServeCalls(5);
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return advised.load(); }));
    ASSERT_EQ(haldor::automation::RevokeActiveObject(kTestClass), S_OK);
    held.Reset();  // the client's is the only reference now
    ASSERT_EQ(TestObject::Live(), 2);

    EXPECT_TRUE(firing->FireAskAndSurvive());
    EXPECT_EQ(afterRelease, E_INVALIDARG) << "the id was given back";
    EXPECT_TRUE(PumpUntil([] { return TestObject::Live() == 1; }));
    stop = true;
    client.join();
}

}  // namespace
}  // namespace automation_test
