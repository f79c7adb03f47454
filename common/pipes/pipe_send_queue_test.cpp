#include "common/pipes/pipe_send_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

ComPtr<CJXPipesMsg> MessageWithPayload(UINT payloadBytes) {
    ComPtr<CJXPipesMsg> message(new CJXPipesMsg);
    BYTE* payload = nullptr;
    EXPECT_EQ(message->SetHeader(u"m", payloadBytes, &payload), S_OK);
    return message;
}

TEST(PipeSendQueueTest, RefusesMessagesPastTheCountBound) {
    PipeSendQueue queue;
    ComPtr<CJXPipesMsg> message = MessageWithPayload(0);
    for (std::size_t i = 0; i < PipeSendQueue::kMaxMessages; ++i) {
        ASSERT_TRUE(queue.TryPush(message));
    }
    EXPECT_FALSE(queue.TryPush(message));
    EXPECT_EQ(queue.Count(), PipeSendQueue::kMaxMessages);
    ASSERT_TRUE(queue.PopFront());
    EXPECT_TRUE(queue.TryPush(message));
}

TEST(PipeSendQueueTest, RefusesMessagesPastTheByteBound) {
    // Four 64 MiB bodies fill the 256 MiB; their pages are never touched.
    PipeSendQueue queue;
    constexpr UINT kLarge = 64u << 20;
    const UINT largePayload = kLarge - 8;  // tag, "m", NUL
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(queue.TryPush(MessageWithPayload(largePayload)));
    }
    EXPECT_EQ(queue.Bytes(), PipeSendQueue::kMaxBytes);
    EXPECT_FALSE(queue.TryPush(MessageWithPayload(0)));
    queue.Clear();
    EXPECT_EQ(queue.Bytes(), 0u);
    EXPECT_TRUE(queue.TryPush(MessageWithPayload(0)));
}

TEST(PipeSendQueueTest, KeepsOrderAndCountsBytesThroughRemoval) {
    PipeSendQueue queue;
    std::vector<ComPtr<CJXPipesMsg>> messages;
    for (UINT payload : {1u, 2u, 3u, 4u}) {
        messages.push_back(MessageWithPayload(payload));
        ASSERT_TRUE(queue.TryPush(messages.back()));
    }
    const UINT64 total = queue.Bytes();
    queue.RemoveIf([&](const CJXPipesMsg& m) { return &m == messages[1].Get(); });
    EXPECT_EQ(queue.Bytes(), total - messages[1]->GetTotalSize());
    EXPECT_EQ(queue.PopFront(), messages[0]);
    EXPECT_EQ(queue.PopFront(), messages[2]);
    EXPECT_EQ(queue.PopFront(), messages[3]);
    EXPECT_FALSE(queue.PopFront());
    EXPECT_EQ(queue.Bytes(), 0u);
}

TEST(PipeSendQueueTest, TakenMessagesGoBackInFrontInTheirOrderWithTheirMarks) {
    PipeSendQueue queue;
    std::vector<ComPtr<CJXPipesMsg>> messages;
    for (UINT payload : {1u, 2u, 3u, 4u, 5u}) {
        messages.push_back(MessageWithPayload(payload));
        ASSERT_TRUE(queue.TryPush(messages.back()));
    }
    const UINT64 total = queue.Bytes();
    std::deque<PipeSendQueue::Taken> taken;
    queue.TakeFront(3, &taken);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, messages[0]);
    EXPECT_EQ(taken[2].message, messages[2]);
    EXPECT_FALSE(taken[0].filtered);
    EXPECT_EQ(queue.Count(), 2u);
    taken.pop_front();         // written
    taken[0].filtered = true;  // let through, not written
    queue.ReturnToFront(std::move(taken));
    EXPECT_EQ(queue.Bytes(), total - messages[0]->GetTotalSize());
    std::deque<PipeSendQueue::Taken> again;
    queue.TakeFront(10, &again);
    ASSERT_EQ(again.size(), messages.size() - 1);
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].message, messages[i + 1]);
        EXPECT_EQ(again[i].filtered, i == 0) << i;
    }
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.Bytes(), 0u);
}

}  // namespace
