#include "common/pipes/pipe_frame_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/pipes/pipe_test_support.h"

namespace {

using pipe_testing::Bytes;
using pipe_testing::Concat;
using pipe_testing::Frame;
using pipe_testing::MessageBody;

constexpr DWORD kSlack = 256;
constexpr DWORD kMaxBody = 1u << 20;

// Feeds `stream` in reads of at most `chunk` bytes and collects every frame given back.
std::vector<Bytes> ReadFrames(PipeFrameReader& reader, const Bytes& stream, std::size_t chunk) {
    std::vector<Bytes> frames;
    std::size_t fed = 0;
    for (;;) {
        const BYTE* body = nullptr;
        UINT length = 0;
        PipeFrameReader::Next next = reader.NextFrame(&body, &length);
        if (next == PipeFrameReader::Next::kFrame) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(body) % 2, 0u) << "body not aligned";
            frames.emplace_back(body, body + length);
            continue;
        }
        EXPECT_EQ(next, PipeFrameReader::Next::kNeedMore);
        if (fed == stream.size()) {
            return frames;
        }
        BYTE* where = nullptr;
        DWORD room = 0;
        EXPECT_TRUE(reader.PrepareRead(&where, &room));
        EXPECT_GT(room, 0u);
        const std::size_t count = std::min<std::size_t>({chunk, room, stream.size() - fed});
        std::memcpy(where, stream.data() + fed, count);
        reader.Received(static_cast<DWORD>(count));
        fed += count;
    }
}

TEST(PipeFrameReaderTest, FramesComeOutWholeAndInOrderWhateverTheReadSizes) {
    // Odd and even sizes, an empty body and one longer than the first buffer.
    const std::vector<Bytes> bodies = {MessageBody(u"a", {1}),
                                       MessageBody(u"bb"),
                                       {},
                                       MessageBody(u"big", Bytes(700, 0x33)),
                                       MessageBody(u"", {9, 8, 7})};
    Bytes stream;
    for (const Bytes& body : bodies) {
        stream = Concat(stream, Frame(body));
    }
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{100}, stream.size()}) {
        SCOPED_TRACE(chunk);
        PipeFrameReader reader;
        ASSERT_TRUE(reader.Reset(64, kSlack, kMaxBody));
        EXPECT_EQ(ReadFrames(reader, stream, chunk), bodies);
    }
}

TEST(PipeFrameReaderTest, BufferGrowsToTheLongestFramePlusSlackAndNeverShrinks) {
    PipeFrameReader reader;
    ASSERT_TRUE(reader.Reset(256, kSlack, kMaxBody));
    const Bytes stream = Concat(Frame(Bytes(300, 1)), Frame(Bytes(10, 2)));
    const std::vector<Bytes> frames = ReadFrames(reader, stream, 64);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Bytes(300, 1));
    EXPECT_EQ(reader.Capacity(), 4u + 300 + kSlack);
}

TEST(PipeFrameReaderTest, LengthAboveTheMaximumIsRefusedBeforeAnyAllocation) {
    PipeFrameReader reader;
    ASSERT_TRUE(reader.Reset(64, kSlack, kMaxBody));
    Bytes prefix(4);
    StoreLittleEndian32(prefix.data(), kMaxBody + 1);
    BYTE* where = nullptr;
    DWORD room = 0;
    ASSERT_TRUE(reader.PrepareRead(&where, &room));
    std::memcpy(where, prefix.data(), 4);
    reader.Received(4);
    const BYTE* body = nullptr;
    UINT length = 0;
    EXPECT_EQ(reader.NextFrame(&body, &length), PipeFrameReader::Next::kTooLong);
    EXPECT_EQ(reader.Capacity(), 64u);
}

TEST(PipeFrameReaderTest, LengthAtTheMaximumIsAccepted) {
    PipeFrameReader reader;
    ASSERT_TRUE(reader.Reset(64, kSlack, kMaxBody));
    const Bytes body(kMaxBody, 0x44);
    const std::vector<Bytes> frames = ReadFrames(reader, Frame(body), 1u << 16);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], body);
}

}  // namespace
