#include "common/pipes/pipe_frame_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "common/pipes/pipe_test_support.h"
#include "platform/clock/test_watchdog.h"

namespace {

using pipe_testing::Bytes;
using pipe_testing::Concat;
using pipe_testing::Frame;
using pipe_testing::MessageBody;

constexpr DWORD kSlack = 256;
constexpr DWORD kMaxBody = 1u << 20;

// Feeds `stream` in reads of at most `chunk` bytes, as the pipe would, and hands every frame
// given back to `onFrame(body, length)`. The largest capacity the buffer had.
template <class OnFrame>
DWORD Feed(PipeFrameReader& reader, const Bytes& stream, std::size_t chunk, OnFrame onFrame) {
    DWORD largest = reader.Capacity();
    std::size_t misaligned = 0;
    std::size_t fed = 0;
    for (;;) {
        const BYTE* body = nullptr;
        UINT length = 0;
        PipeFrameReader::Next next = reader.NextFrame(&body, &length);
        if (next == PipeFrameReader::Next::kFrame) {
            misaligned += reinterpret_cast<std::uintptr_t>(body) % 2;
            onFrame(body, length);
            continue;
        }
        EXPECT_EQ(next, PipeFrameReader::Next::kNeedMore);
        if (fed == stream.size()) {
            EXPECT_EQ(misaligned, 0u) << "bodies not aligned";
            return largest;
        }
        BYTE* where = nullptr;
        DWORD room = 0;
        EXPECT_TRUE(reader.PrepareRead(&where, &room));
        EXPECT_GT(room, 0u);
        largest = std::max(largest, reader.Capacity());
        const std::size_t count = std::min<std::size_t>({chunk, room, stream.size() - fed});
        std::memcpy(where, stream.data() + fed, count);
        reader.Received(static_cast<DWORD>(count));
        fed += count;
    }
}

// Feeds `stream` and collects every frame given back.
std::vector<Bytes> ReadFrames(PipeFrameReader& reader, const Bytes& stream, std::size_t chunk) {
    std::vector<Bytes> frames;
    Feed(reader, stream, chunk,
         [&](const BYTE* body, UINT length) { frames.emplace_back(body, body + length); });
    return frames;
}

// `count` frames whose bodies are 1, 3 or 5 bytes long, so that every frame after the first
// starts at an odd offset; body i is filled with the low byte of i.
Bytes SmallOddFrames(std::size_t count) {
    Bytes stream;
    stream.reserve(count * 9);
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE length = static_cast<BYTE>(1 + 2 * (i % 3));
        stream.insert(stream.end(), {length, 0, 0, 0});
        stream.insert(stream.end(), length, static_cast<BYTE>(i));
    }
    return stream;
}

// Checks the frames Feed hands on against SmallOddFrames, one by one, without keeping them.
class SmallOddFrameChecker {
public:
    void operator()(const BYTE* body, UINT length) {
        const std::size_t i = m_count++;
        bool right = length == 1 + 2 * (i % 3);
        for (UINT k = 0; right && k < length; ++k) {
            right = body[k] == static_cast<BYTE>(i);
        }
        m_wrong += right ? 0 : 1;
    }
    std::size_t Count() const { return m_count; }
    std::size_t Wrong() const { return m_wrong; }

private:
    std::size_t m_count = 0;
    std::size_t m_wrong = 0;
};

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

TEST(PipeFrameReaderTest, BufferGrowsForALongFrameAndGoesBackOnceItIsTaken) {
    PipeFrameReader reader;
    ASSERT_TRUE(reader.Reset(256, kSlack, kMaxBody));
    // The long frame in full and the start of the next one.
    const Bytes longFrame = Frame(Bytes(300, 1));
    const Bytes next = Frame(Bytes(10, 2));
    const std::vector<Bytes> first =
        ReadFrames(reader, Concat(longFrame, Bytes(next.begin(), next.begin() + 6)), 64);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], Bytes(300, 1));
    EXPECT_EQ(reader.Capacity(), 4u + 300 + kSlack);
    // The next read makes room for a frame that fits the first buffer again: it is back.
    const std::vector<Bytes> second = ReadFrames(reader, Bytes(next.begin() + 6, next.end()), 64);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], Bytes(10, 2));
    EXPECT_EQ(reader.Capacity(), 256u);
}

TEST(PipeFrameReaderTest, ManySmallOddFramesInOneBufferAreTakenInLinearTime) {
    // Moving everything still buffered for each frame at an odd offset would take minutes here.
    haldor::testing::Watchdog watchdog;
    constexpr std::size_t kFrames = 800000;
    const Bytes stream = SmallOddFrames(kFrames);
    PipeFrameReader reader;
    ASSERT_TRUE(reader.Reset(static_cast<DWORD>(stream.size()), kSlack, kMaxBody));
    SmallOddFrameChecker checker;
    Feed(reader, stream, stream.size(), std::ref(checker));
    EXPECT_EQ(checker.Count(), kFrames);
    EXPECT_EQ(checker.Wrong(), 0u);
}

TEST(PipeFrameReaderTest, SmallOddFramesAfterALargeOneAreTakenInLinearTimeAndSmallMemory) {
    haldor::testing::Watchdog watchdog;
    // A large frame grows the buffer; the peer then sends a flood of small odd frames, which
    // reads as large as the buffer would take in at once.
    constexpr DWORD kInitial = 64u << 10;
    constexpr std::size_t kLarge = 4u << 20;
    constexpr std::size_t kFrames = 800000;
    const Bytes large(kLarge, 0x5A);
    const Bytes stream = Concat(Frame(large), SmallOddFrames(kFrames));
    PipeFrameReader reader;
    ASSERT_TRUE(reader.Reset(kInitial, kSlack, 8u << 20));
    bool largeSeen = false;
    SmallOddFrameChecker checker;
    const DWORD largest = Feed(reader, stream, stream.size(), [&](const BYTE* body, UINT length) {
        if (!largeSeen) {
            largeSeen = true;
            EXPECT_TRUE(length == kLarge && std::equal(body, body + length, large.begin()));
            return;
        }
        checker(body, length);
    });
    EXPECT_TRUE(largeSeen);
    EXPECT_EQ(checker.Count(), kFrames);
    EXPECT_EQ(checker.Wrong(), 0u);
    EXPECT_EQ(largest, 4u + kLarge + kSlack);
    EXPECT_EQ(reader.Capacity(), kInitial);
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
