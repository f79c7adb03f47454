#include "engines/browser/chromium/devtools_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/browser/chromium/devtools_message_reader.h"

namespace haldor::chromium {
namespace {

std::vector<std::string> Feed(DevToolsMessageReader& reader, const std::string& bytes) {
    std::vector<std::string> messages;
    reader.Feed(bytes.data(), bytes.size(),
                [&messages](std::string_view message) { messages.emplace_back(message); });
    return messages;
}

// Messages end at NUL bytes, wherever the reads cut them; one longer than the limit is dropped
// up to its end and the next comes whole.
TEST(DevToolsMessageReaderTest, SplitsAtNulBytesAndDropsWhatIsTooLong) {
    DevToolsMessageReader reader(8);
    EXPECT_EQ(Feed(reader, std::string("ab\0cd", 5)), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(Feed(reader, std::string("e\0\0", 3)), (std::vector<std::string>{"cde", ""}));
    EXPECT_EQ(Feed(reader, "0123456"), std::vector<std::string>{});
    EXPECT_EQ(Feed(reader, std::string("789\0ok\0", 7)), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(reader.Dropped(), 1u);
}

// A flood without an end costs bounded memory and time linear in its size: 64 MiB in 64 KiB reads
// to a reader that keeps at most 1 MiB.
TEST(DevToolsMessageReaderTest, AnEndlessMessageCostsBoundedMemory) {
    DevToolsMessageReader reader(std::size_t(1) << 20);
    const std::string chunk(std::size_t(64) << 10, '[');
    std::size_t messages = 0;
    for (int i = 0; i < 1024; ++i) {
        reader.Feed(chunk.data(), chunk.size(), [&](std::string_view) { ++messages; });
    }
    reader.Feed("\0{}\0", 4, [&](std::string_view) { ++messages; });
    EXPECT_EQ(messages, 1u);
    EXPECT_EQ(reader.Dropped(), 1u);
}

TEST(DevToolsMessageTest, ReadsRepliesAndEvents) {
    const auto reply = ParseDevToolsMessage(R"({"id":7,"result":{"frameId":"F"},"sessionId":"S"})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 7);
    EXPECT_EQ(reply->sessionId, "S");
    EXPECT_EQ(JsonText(reply->payload, "frameId"), "F");
    EXPECT_FALSE(reply->error);

    const auto failed = ParseDevToolsMessage(R"({"id":8,"error":{"code":-32000,"message":"no"}})");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, "no");

    const auto event = ParseDevToolsMessage(R"({"method":"Page.loadEventFired","params":{}})");
    ASSERT_TRUE(event);
    EXPECT_FALSE(event->id);
    EXPECT_EQ(event->method, "Page.loadEventFired");
    EXPECT_TRUE(event->payload.is_object());
}

// What is no reply or event, or no JSON, or nests too deep for a release without recursion, is
// refused; brackets inside texts do not count as nesting.
TEST(DevToolsMessageTest, RefusesWhatIsNoMessage) {
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    for (const std::string& text :
         {std::string("not json"), std::string("[1]"), std::string(R"({"id":"7"})"),
          std::string(R"({"params":{}})"), std::string(R"({"method":"x","params":)") + deep + "}",
          std::string("{\"id\":1,\"result\":{\"x\":\"\xFF\"}}")}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(ParseDevToolsMessage(text));
    }
    const std::string bracketsInText =
        R"({"method":"x","params":{"t":")" + std::string(1000, '[') + R"("}})";
    EXPECT_TRUE(ParseDevToolsMessage(bracketsInText));
}

// The message's own object is one level: its parameters may nest one level less.
TEST(DevToolsMessageTest, AMessageNestsUpToItsLimitAndNotOneLevelDeeper) {
    const auto nesting = [](int levels) {
        std::string params;
        for (int level = 1; level < levels; ++level) {
            params += R"({"a":)";
        }
        return R"({"method":"x","params":)" + params + "null" + std::string(levels - 1, '}') + "}";
    };
    EXPECT_TRUE(ParseDevToolsMessage(nesting(kMaxMessageDepth)));
    EXPECT_FALSE(ParseDevToolsMessage(nesting(kMaxMessageDepth + 1)));
}

TEST(DevToolsMessageTest, WritesCommandsForTheBrowserOrASession) {
    EXPECT_EQ(DevToolsCommandText(3, "Browser.getVersion", nlohmann::json::object(), ""),
              R"({"id":3,"method":"Browser.getVersion","params":{}})");
    EXPECT_EQ(DevToolsCommandText(4, "Page.enable", nlohmann::json::object(), "S"),
              R"({"id":4,"method":"Page.enable","params":{},"sessionId":"S"})");
}

}  // namespace
}  // namespace haldor::chromium
