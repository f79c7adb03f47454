#include "engines/mediagraph/encoded_delay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace haldor::mediagraph {
namespace {

constexpr REFERENCE_TIME kDelaySecond = 10000000;
// Packets of a picture stream at 10 a second, times in tenths of a second.
constexpr AVRational kTenths{1, 10};

class EncodedDelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = avcodec_alloc_context3(nullptr);
        ASSERT_NE(context, nullptr);
        context->codec_type = AVMEDIA_TYPE_VIDEO;
        context->codec_id = AV_CODEC_ID_H264;
        context->width = 64;
        context->height = 36;
    }
    void TearDown() override { avcodec_free_context(&context); }

    // Keeps packets `from` to `to` (tenths), of `bytes` each, a key frame every `keyEvery`.
    static void KeepRun(EncodedDelay& delay, int from, int to, int keyEvery, int bytes = 100) {
        for (int tenth = from; tenth <= to; ++tenth) {
            AVPacket* packet = av_packet_alloc();
            ASSERT_EQ(av_new_packet(packet, bytes), 0);
            packet->pts = packet->dts = tenth;
            packet->duration = 1;
            packet->flags = tenth % keyEvery == 0 ? AV_PKT_FLAG_KEY : 0;
            EXPECT_TRUE(SUCCEEDED(delay.Keep(*packet, kTenths)));
            av_packet_free(&packet);
        }
    }

    // The times (tenths) of the packets kept, a key frame written "k".
    static std::string KeptTimes(const EncodedDelay& delay) {
        DelayedPackets copy;
        EXPECT_TRUE(SUCCEEDED(delay.Copy(&copy)));
        std::string text;
        for (const PacketPtr& packet : copy.packets) {
            text += (text.empty() ? "" : " ") + std::to_string(packet->dts / (kDelaySecond / 10)) +
                    ((packet->flags & AV_PKT_FLAG_KEY) != 0 ? "k" : "");
        }
        return text;
    }

    AVCodecContext* context = nullptr;
};

// The oldest packets go as new ones come, a whole key-frame interval at a time, so what is kept
// always starts at a key frame and reaches back at least the delay.
TEST_F(EncodedDelayTest, KeepsTheLastDelayFromAKeyFrameOn) {
    struct Case {
        const char* what;
        int last;      // tenths kept from 0 to this
        int keyEvery;  // tenths
        REFERENCE_TIME delay;
        const char* kept;
    };
    const Case cases[] = {
        {"shorter than the delay: all of it", 6, 5, kDelaySecond, "0k 1 2 3 4 5k 6"},
        {"a key frame exactly the delay back: kept from it", 15, 5, kDelaySecond,
         "5k 6 7 8 9 10k 11 12 13 14 15k"},
        {"the key frame after the delay's start would fall short", 14, 5, kDelaySecond,
         "0k 1 2 3 4 5k 6 7 8 9 10k 11 12 13 14"},
        {"every packet a key frame (sound): exactly the delay", 25, 1, kDelaySecond / 2,
         "20k 21k 22k 23k 24k 25k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EncodedDelay delay;
        delay.SetDelay(c.delay);
        ASSERT_EQ(delay.Start(*context), S_OK);
        KeepRun(delay, 0, c.last, c.keyEvery);
        EXPECT_EQ(KeptTimes(delay), c.kept);
    }
}

TEST_F(EncodedDelayTest, NothingIsKeptBeforeAKeyFrameOrWithoutADelay) {
    EncodedDelay delay;
    delay.SetDelay(kDelaySecond);
    ASSERT_EQ(delay.Start(*context), S_OK);
    KeepRun(delay, 1, 6, 5);  // 1-4 come before any key frame
    EXPECT_EQ(KeptTimes(delay), "5k 6");

    delay.SetDelay(0);
    EXPECT_EQ(KeptTimes(delay), "");
    EXPECT_EQ(delay.Bytes(), 0u);
    KeepRun(delay, 10, 12, 5);
    EXPECT_EQ(KeptTimes(delay), "");

    // A new recording's codec cannot decode the old packets: they go.
    delay.SetDelay(kDelaySecond);
    KeepRun(delay, 20, 22, 5);
    ASSERT_EQ(delay.Start(*context), S_OK);
    EXPECT_EQ(KeptTimes(delay), "");
}

// Whatever the delay asks for, the bytes kept stay under the cap: whole key-frame intervals go
// first, the oldest first.
TEST_F(EncodedDelayTest, TheByteCapDropsTheOldestIntervals) {
    EncodedDelay delay(1000);
    delay.SetDelay(3600 * kDelaySecond);
    ASSERT_EQ(delay.Start(*context), S_OK);
    KeepRun(delay, 0, 11, 4);  // 12 packets of 100 bytes
    EXPECT_EQ(KeptTimes(delay), "4k 5 6 7 8k 9 10 11");
    EXPECT_EQ(delay.Bytes(), 800u);

    // One packet over the cap on its own leaves nothing to decode.
    KeepRun(delay, 12, 12, 4, 2000);
    EXPECT_EQ(KeptTimes(delay), "");
    EXPECT_EQ(delay.Bytes(), 0u);
}

// A long run at a high rate keeps no more than the delay's worth: the keeping is bounded by time,
// not by how much came.
TEST_F(EncodedDelayTest, AnHourOfPacketsKeepsOnlyTheDelaysWorth) {
    EncodedDelay delay;
    delay.SetDelay(2 * kDelaySecond);
    ASSERT_EQ(delay.Start(*context), S_OK);
    KeepRun(delay, 0, 36000, 10);
    DelayedPackets copy;
    ASSERT_EQ(delay.Copy(&copy), S_OK);
    ASSERT_FALSE(copy.packets.empty());
    EXPECT_NE(copy.packets.front()->flags & AV_PKT_FLAG_KEY, 0);
    const REFERENCE_TIME span = copy.packets.back()->dts - copy.packets.front()->dts;
    EXPECT_GE(span, 2 * kDelaySecond);
    EXPECT_LT(span, 3 * kDelaySecond);
    EXPECT_EQ(delay.Bytes(), copy.packets.size() * 100);
    EXPECT_EQ(copy.codec->codec_id, AV_CODEC_ID_H264);
}

}  // namespace
}  // namespace haldor::mediagraph
