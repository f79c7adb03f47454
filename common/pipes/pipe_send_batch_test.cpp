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

// A batch of four 10-byte bodies (frames of 14 bytes) and, when asked, a large one that ends it.
struct TestBatch {
    explicit TestBatch(bool withLarge) {
        EXPECT_TRUE(batch.Init());
        for (BYTE i = 0; i < 4; ++i) {
            messages.push_back(MessageOf(Bytes(10, i)));
            EXPECT_TRUE(batch.Add(messages.back()));
        }
        if (withLarge) {
            messages.push_back(MessageOf(Bytes(PipeSendBatch::kCopiedBodyLimit + 1, 9)));
            EXPECT_TRUE(batch.Add(messages.back()));
        }
    }

    PipeSendBatch batch;
    std::vector<ComPtr<CJXPipesMsg>> messages;
};

constexpr DWORD kSmallFrame = 14;

TEST(PipeSendBatchTest, MessagesNotYetBegunAreGivenBack) {
    struct Case {
        const char* what;
        DWORD written;
        std::size_t firstUnstarted;  // the messages from this one on come back
    };
    const Case cases[] = {
        {"nothing written", 0, 0},
        {"one byte", 1, 1},
        {"the first frame exactly", kSmallFrame, 1},
        {"into the second frame", kSmallFrame + 3, 2},
        {"the second frame's last byte missing", 2 * kSmallFrame - 1, 2},
        {"up to the last frame", 3 * kSmallFrame, 3},
        {"everything", 4 * kSmallFrame, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBatch test(false);
        test.batch.Written(c.written);
        std::deque<ComPtr<CJXPipesMsg>> unstarted;
        test.batch.TakeUnstarted(&unstarted);
        const std::deque<ComPtr<CJXPipesMsg>> expected(test.messages.begin() + c.firstUnstarted,
                                                       test.messages.end());
        EXPECT_EQ(unstarted, expected);
        EXPECT_TRUE(test.batch.IsEmpty());
    }
}

TEST(PipeSendBatchTest, LargeMessageIsBegunOnceItsPrefixIsWritten) {
    for (DWORD staged : {4 * kSmallFrame, 4 * kSmallFrame + 4}) {
        SCOPED_TRACE(staged);
        TestBatch test(true);
        test.batch.Written(staged);
        std::deque<ComPtr<CJXPipesMsg>> unstarted;
        test.batch.TakeUnstarted(&unstarted);
        if (staged == 4 * kSmallFrame) {
            ASSERT_EQ(unstarted.size(), 1u);
            EXPECT_EQ(unstarted[0], test.messages[4]);
        } else {
            EXPECT_TRUE(unstarted.empty());
        }
    }
}

// Everything TakeWrittenWhole hands back now.
std::vector<ComPtr<CJXPipesMsg>> TakeAllWrittenWhole(PipeSendBatch& batch) {
    std::vector<ComPtr<CJXPipesMsg>> whole;
    while (ComPtr<CJXPipesMsg> message = batch.TakeWrittenWhole()) {
        whole.push_back(std::move(message));
    }
    return whole;
}

TEST(PipeSendBatchTest, MessagesWrittenWholeAreHandedBackOnceEachInOrder) {
    TestBatch test(true);
    const auto& m = test.messages;
    using Messages = std::vector<ComPtr<CJXPipesMsg>>;
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), Messages{});
    test.batch.Written(kSmallFrame - 1);
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), Messages{});
    test.batch.Written(1);
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), (Messages{m[0]}));
    test.batch.Written(2 * kSmallFrame + 1);
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), (Messages{m[1], m[2]}));
    // The rest of the staged frames: the last small one, and the large one's prefix only.
    test.batch.Written(test.batch.UnwrittenSize());
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), (Messages{m[3]}));
    test.batch.Written(test.batch.UnwrittenSize() - 1);
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), Messages{});
    test.batch.Written(1);
    EXPECT_TRUE(test.batch.IsWritten());
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), (Messages{m[4]}));
    EXPECT_EQ(TakeAllWrittenWhole(test.batch), Messages{});
    // What was handed back is no longer the batch's to give back.
    std::deque<ComPtr<CJXPipesMsg>> unstarted;
    test.batch.TakeUnstarted(&unstarted);
    EXPECT_TRUE(unstarted.empty());
}

TEST(PipeSendBatchTest, EmptyBodyIsWholeOnceItsPrefixIsWritten) {
    PipeSendBatch batch;
    ASSERT_TRUE(batch.Init());
    ComPtr<CJXPipesMsg> empty = MessageOf({});
    ASSERT_TRUE(batch.Add(empty));
    batch.Written(3);
    EXPECT_FALSE(batch.TakeWrittenWhole());
    batch.Written(1);
    EXPECT_EQ(batch.TakeWrittenWhole(), empty);
}

}  // namespace
