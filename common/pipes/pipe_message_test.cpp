#include "common/pipes/pipe_message.h"

#include <gtest/gtest.h>

#include "common/pipes/pipe_test_support.h"

namespace {

using pipe_testing::BodyOf;
using pipe_testing::Bytes;

TEST(PipeMessageTest, HeaderAbcGivesTheDocumentedBody) {
    CJXPipesMsg message;
    BYTE* payload = nullptr;
    ASSERT_EQ(message.SetHeader(u"abc", 0, &payload), S_OK);
    const Bytes expected = {0x20, 0x67, 0x73, 0x6D, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00};
    EXPECT_EQ(BodyOf(message), expected);
    EXPECT_EQ(message.GetTotalSize(), 12u);
    EXPECT_EQ(payload, message.GetBody() + 12);
}

TEST(PipeMessageTest, PayloadRoomFollowsTheHeaderNulWithoutPadding) {
    struct Case {
        std::u16string header;
        UINT payloadBytes;
    };
    const Case cases[] = {{u"", 0}, {u"", 3}, {u"x", 1}, {u"name=value", 5}, {u"\u00e9\u4e2d", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payloadBytes);
        CJXPipesMsg message;
        BYTE* payload = nullptr;
        ASSERT_EQ(message.SetHeader(c.header.c_str(), c.payloadBytes, &payload), S_OK);
        for (UINT i = 0; i < c.payloadBytes; ++i) {
            payload[i] = static_cast<BYTE>(0xA0 + i);
        }
        Bytes fill;
        for (UINT i = 0; i < c.payloadBytes; ++i) {
            fill.push_back(static_cast<BYTE>(0xA0 + i));
        }
        EXPECT_EQ(BodyOf(message), pipe_testing::MessageBody(c.header, fill));
    }
}

TEST(PipeMessageTest, SetHeaderReusesTheBufferOnlyForTheSameSize) {
    CJXPipesMsg message;
    BYTE* first = nullptr;
    ASSERT_EQ(message.SetHeader(u"ab", 10, &first), S_OK);
    const BYTE* buffer = message.GetBody();
    BYTE* second = nullptr;
    // Same body size (one character less, two payload bytes more).
    ASSERT_EQ(message.SetHeader(u"a", 12, &second), S_OK);
    EXPECT_EQ(message.GetBody(), buffer);
    EXPECT_EQ(message.GetTotalSize(), 4u + 2 + 2 + 12);
    BYTE* third = nullptr;
    ASSERT_EQ(message.SetHeader(u"a", 100, &third), S_OK);
    EXPECT_EQ(message.GetTotalSize(), 4u + 2 + 2 + 100);
    EXPECT_EQ(third, message.GetBody() + 8);
}

TEST(PipeMessageTest, NullArgumentsLeaveTheMessageUnchanged) {
    CJXPipesMsg message;
    BYTE* payload = nullptr;
    ASSERT_EQ(message.SetHeader(u"abc", 2, &payload), S_OK);
    const Bytes before = BodyOf(message);
    EXPECT_EQ(message.SetHeader(nullptr, 0, &payload), E_POINTER);
    EXPECT_EQ(message.SetHeader(u"other", 0, nullptr), E_POINTER);
    EXPECT_EQ(BodyOf(message), before);
}

TEST(PipeMessageTest, SetBodyTakesExactlyTheBytesGiven) {
    CJXPipesMsg message;
    const Bytes body = {1, 2, 3, 4, 5};
    ASSERT_EQ(message.SetBody(body.data(), body.size()), S_OK);
    EXPECT_EQ(BodyOf(message), body);
    ASSERT_EQ(message.SetBody(nullptr, 0), S_OK);
    EXPECT_EQ(message.GetTotalSize(), 0u);
    EXPECT_EQ(message.SetBody(nullptr, 3), E_POINTER);
    EXPECT_EQ(message.SetBody(body.data(), 0x100000000ull), E_INVALIDARG);
}

TEST(PipeMessageTest, BodyLongerThanAReceiverAcceptsIsRefused) {
    // Tag, "m" and NUL take 8 bytes; the buffer at the limit is allocated but never touched.
    CJXPipesMsg message;
    BYTE* payload = nullptr;
    ASSERT_EQ(message.SetHeader(u"m", kMaxPipeFrameBody - 8, &payload), S_OK);
    EXPECT_EQ(message.GetTotalSize(), kMaxPipeFrameBody);
    EXPECT_EQ(message.SetHeader(u"m", kMaxPipeFrameBody - 7, &payload), E_INVALIDARG);
    EXPECT_EQ(message.GetTotalSize(), kMaxPipeFrameBody);
    const BYTE byte = 0;
    EXPECT_EQ(message.SetBody(&byte, UINT64{kMaxPipeFrameBody} + 1), E_INVALIDARG);
    EXPECT_EQ(message.GetTotalSize(), kMaxPipeFrameBody);
}

TEST(PipeMessageTest, LastReleaseDeletesTheMessage) {
    const LONG before = CUnknown::ObjectsActive();
    {
        ComPtr<CJXPipesMsg> message(new CJXPipesMsg);
        EXPECT_EQ(CUnknown::ObjectsActive(), before + 1);
    }
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

}  // namespace
