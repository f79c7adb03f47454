#include "common/pipes/pipe_send_batch.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "common/pipes/pipe_test_support.h"

namespace {

using pipe_testing::Bytes;
using pipe_testing::Concat;
using pipe_testing::Frame;

ComPtr<CJXPipesMsg> MessageOf(const Bytes& body) {
    ComPtr<CJXPipesMsg> message(new CJXPipesMsg);
    EXPECT_EQ(message->SetBody(body.data(), body.size()), S_OK);
    return message;
}

// Writes the whole batch in writes of at most `chunk` bytes; what would reach the pipe.
Bytes WriteAll(PipeSendBatch& batch, DWORD chunk) {
    Bytes wire;
    while (!batch.IsWritten()) {
        const DWORD size = std::min(chunk, batch.UnwrittenSize());
        wire.insert(wire.end(), batch.UnwrittenData(), batch.UnwrittenData() + size);
        batch.Written(size);
    }
    return wire;
}

TEST(PipeSendBatchTest, SmallFramesGoOutTogetherInOrder) {
    PipeSendBatch batch;
    ASSERT_TRUE(batch.Init());
    const std::vector<Bytes> bodies = {{1, 2, 3}, {}, Bytes(100, 7)};
    Bytes expected;
    for (const Bytes& body : bodies) {
        ASSERT_TRUE(batch.Add(MessageOf(body)));
        expected = Concat(expected, Frame(body));
    }
    EXPECT_EQ(batch.UnwrittenSize(), expected.size());  // one write can take them all
    EXPECT_EQ(WriteAll(batch, 5), expected);
    EXPECT_EQ(batch.Messages().size(), 3u);
}

TEST(PipeSendBatchTest, LargeBodyIsWrittenFromItsMessageAndEndsTheBatch) {
    PipeSendBatch batch;
    ASSERT_TRUE(batch.Init());
    const Bytes small = {5, 6};
    const Bytes large(PipeSendBatch::kCopiedBodyLimit + 1, 0x21);
    ComPtr<CJXPipesMsg> largeMessage = MessageOf(large);
    ASSERT_TRUE(batch.Add(MessageOf(small)));
    ASSERT_TRUE(batch.Add(largeMessage));
    EXPECT_FALSE(batch.Add(MessageOf(small)));
    // The staged frames (the small one and the large one's prefix), then the body in place.
    EXPECT_EQ(batch.UnwrittenSize(), Frame(small).size() + 4);
    batch.Written(batch.UnwrittenSize());
    EXPECT_EQ(batch.UnwrittenData(), largeMessage->GetBody());
    batch.Written(10);
    EXPECT_EQ(batch.UnwrittenData(), largeMessage->GetBody() + 10);
    EXPECT_EQ(batch.UnwrittenSize(), large.size() - 10);
}

TEST(PipeSendBatchTest, FullStagingRefusesTheNextFrame) {
    PipeSendBatch batch;
    ASSERT_TRUE(batch.Init());
    const Bytes body(PipeSendBatch::kCopiedBodyLimit, 1);
    int added = 0;
    while (batch.Add(MessageOf(body))) {
        ++added;
    }
    EXPECT_EQ(added, static_cast<int>(PipeSendBatch::kStagingCapacity / (body.size() + 4)));
    batch.Clear();
    EXPECT_TRUE(batch.IsEmpty());
    EXPECT_TRUE(batch.Add(MessageOf(body)));
}

TEST(PipeSendBatchTest, MessagesNotYetBegunAreGivenBack) {
    PipeSendBatch batch;
    ASSERT_TRUE(batch.Init());
    std::vector<ComPtr<CJXPipesMsg>> messages;
    for (BYTE i = 0; i < 4; ++i) {
        messages.push_back(MessageOf(Bytes(10, i)));
        ASSERT_TRUE(batch.Add(messages.back()));
    }
    // The first frame written whole, the second in part.
    batch.Written(static_cast<DWORD>(Frame(Bytes(10)).size()) + 3);
    std::deque<ComPtr<CJXPipesMsg>> unstarted;
    batch.TakeUnstarted(&unstarted);
    ASSERT_EQ(unstarted.size(), 2u);
    EXPECT_EQ(unstarted[0], messages[2]);
    EXPECT_EQ(unstarted[1], messages[3]);
    EXPECT_TRUE(batch.IsEmpty());
}

}  // namespace
