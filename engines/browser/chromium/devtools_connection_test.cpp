#include "engines/browser/chromium/devtools_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "engines/browser/chromium/devtools_message.h"
#include "platform/clock/test_watchdog.h"

namespace haldor::chromium {
namespace {

using process_start::MakeStreamPair;
using process_start::StreamEnd;

// The browser's side, played by the test over the other end of the stream.
class FakeBrowser {
public:
    explicit FakeBrowser(StreamEnd end) : end_(std::move(end)) {}

    // The next command the component sent, whole.
    nlohmann::json NextCommand() {
        std::string text;
        char byte = 0;
        while (end_.Receive(&byte, 1) == 1 && byte != '\0') {
            text += byte;
        }
        return nlohmann::json::parse(text, nullptr, false);
    }
    void Say(const std::string& message) { end_.SendAll(message.c_str(), message.size() + 1); }
    void Hang() { end_.Shutdown(); }

private:
    StreamEnd end_;
};

class RecordingListener : public DevToolsListener {
public:
    void OnDevToolsEvent(const std::string& method, nlohmann::json params) override {
        std::lock_guard hold(lock);
        events.push_back(method + " " + params.dump());
    }
    void OnConnectionLost() override { lost = true; }

    std::mutex lock;
    std::vector<std::string> events;
    std::atomic<bool> lost{false};
};

struct Pair {
    Pair(DevToolsLimits limits = {}) {
        auto ends = MakeStreamPair();
        connection = std::make_unique<DevToolsConnection>(std::move(ends.first), limits);
        browser = std::make_unique<FakeBrowser>(std::move(ends.second));
    }
    std::unique_ptr<DevToolsConnection> connection;
    std::unique_ptr<FakeBrowser> browser;
};

// A command's reply reaches its handler, by its id; an event reaches the listener of its session
// and no other.
TEST(DevToolsConnectionTest, RepliesAndEventsReachWhoWaitsForThem) {
    Pair pair;
    auto page = std::make_shared<RecordingListener>();
    auto other = std::make_shared<RecordingListener>();
    pair.connection->Listen("S1", page);
    pair.connection->Listen("S2", other);
    std::promise<DevToolsReply> answered;
    pair.connection->Send("Page.navigate", {{"url", "http://a/"}}, "S1",
                          [&answered](DevToolsReply reply) { answered.set_value(reply); });
    const nlohmann::json command = pair.browser->NextCommand();
    EXPECT_EQ(command["method"], "Page.navigate");
    EXPECT_EQ(command["sessionId"], "S1");
    EXPECT_EQ(command["params"]["url"], "http://a/");

    pair.browser->Say(R"({"method":"Page.loadEventFired","params":{"t":1},"sessionId":"S1"})");
    pair.browser->Say(R"({"method":"Page.loadEventFired","params":{},"sessionId":"gone"})");
    pair.browser->Say(R"({"id":)" + command["id"].dump() +
                      R"(,"result":{"frameId":"F"},"sessionId":"S1"})");
    const DevToolsReply reply = answered.get_future().get();
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(JsonText(reply.result, "frameId"), "F");
    std::lock_guard hold(page->lock);
    EXPECT_EQ(page->events, std::vector<std::string>{R"(Page.loadEventFired {"t":1})"});
    EXPECT_TRUE(other->events.empty());
}

// The browser going away fails what waits for it and tells the listeners; nothing more is sent.
TEST(DevToolsConnectionTest, TheBrowserGoingAwayFailsWhatWaits) {
    Pair pair;
    auto page = std::make_shared<RecordingListener>();
    pair.connection->Listen("S", page);
    std::promise<DevToolsReply> pending;
    pair.connection->Send("Runtime.evaluate", nlohmann::json::object(), "S",
                          [&pending](DevToolsReply reply) { pending.set_value(reply); });
    pair.browser->NextCommand();
    pair.browser->Hang();
    EXPECT_FALSE(pending.get_future().get().ok);
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return page->lost.load(); }));
    EXPECT_FALSE(pair.connection->Open());
    bool refused = false;
    pair.connection->Send("Page.enable", nlohmann::json::object(), "S",
                          [&refused](DevToolsReply reply) { refused = !reply.ok; });
    EXPECT_TRUE(refused);
}

// An incoming message over the limit, or one that is no message, is dropped and counted; the
// conversation goes on.
TEST(DevToolsConnectionTest, OverlongOrBrokenMessagesAreDropped) {
    DevToolsLimits limits;
    limits.message = 64;
    Pair pair(limits);
    auto browserEvents = std::make_shared<RecordingListener>();
    pair.connection->Listen("", browserEvents);
    pair.browser->Say(R"({"method":"A","params":{"pad":")" + std::string(100, 'x') + R"("}})");
    pair.browser->Say("not json");
    pair.browser->Say(R"({"method":"B","params":{}})");
    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
        std::lock_guard hold(browserEvents->lock);
        return !browserEvents->events.empty();
    }));
    // Drops of overlong messages are counted once the chunk that held them is read, which may be
    // just after the message behind them was handed on.
    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
        return pair.connection->DroppedMessages() == 2u;
    })) << pair.connection->DroppedMessages();
    std::lock_guard hold(browserEvents->lock);
    EXPECT_EQ(browserEvents->events, std::vector<std::string>{"B {}"});
}

// A browser that reads nothing holds at most the queue limit of commands; more fail at once, and
// a call gives up after its time.
TEST(DevToolsConnectionTest, ABrowserThatDoesNotReadHoldsNoMoreThanTheQueue) {
    DevToolsLimits limits;
    limits.queued = 1 << 20;
    int refused = 0;
    Pair pair(limits);
    const std::string big(100000, 'x');
    for (int i = 0; i < 40; ++i) {
        pair.connection->Send("Runtime.evaluate", {{"expression", big}}, "S",
                              [&refused](DevToolsReply reply) { refused += reply.ok ? 0 : 1; });
    }
    EXPECT_GT(refused, 20);
    EXPECT_FALSE(pair.connection->Call("Browser.getVersion", nlohmann::json::object(), "", 50).ok);
    pair.connection->Close();
}

}  // namespace
}  // namespace haldor::chromium
