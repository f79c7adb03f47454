// How many frame threads the video encoder takes: what the picture rate needs, the encoder's own
// choice when that is as many, and whatever the host's options name.
#include <gtest/gtest.h>

#include "engines/mediagraph/stream_encoders.h"

namespace haldor::mediagraph {
namespace {

MediaFormat Format(LONG width, LONG height, REFERENCE_TIME frameTime) {
    MediaFormat format;
    format.width = width;
    format.height = height;
    format.frameTime = frameTime;
    format.sampleRate = 48000;
    format.channels = 2;
    return format;
}

TEST(EncoderThreads, AnEncoderTakesTheThreadsItsPictureRateNeeds) {
    struct Case {
        LONG width;
        LONG height;
        REFERENCE_TIME frameTime;
        int cores;
        int threads;  // 0: the encoder's own choice
    };
    const Case cases[] = {
        {1280, 720, 333333, 2, 1},   // one thread's worth
        {1280, 720, 333667, 8, 1},   // 30000/1001 a second
        {640, 360, 333333, 8, 1},    // below it
        {1280, 722, 333333, 8, 2},   // a line more than one thread's worth
        {1280, 720, 166667, 8, 2},   // twice
        {1920, 1080, 333333, 8, 3},  // 2.25 times
        {1920, 1080, 166667, 8, 5},  // 4.5 times
        {1920, 1080, 166667, 2, 0},  // as many as the encoder's own three on two cores
        {1280, 720, 166667, 1, 0},   // more than one core's one
        {1280, 720, 333333, 1, 0},   // its own one on one core
        {3840, 2160, 166667, 8, 0},  // 18 times: more than its own twelve
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameThreadsFor(Format(c.width, c.height, c.frameTime), c.cores), c.threads)
            << c.width << "x" << c.height << " every " << c.frameTime << " on " << c.cores;
    }
}

TEST(EncoderThreads, TheOpenEncoderHasThemUnlessTheHostNamesItsOwn) {
    const MediaFormat format = Format(1280, 720, 333333);
    {
        VideoStreamEncoder encoder;
        ASSERT_EQ(encoder.Open(EncodingSettings{}, format, false), S_OK);
        EXPECT_EQ(encoder.Context().thread_count, 1);
    }
    for (bool context : {true, false}) {
        EncodingSettings encoding;
        (context ? encoding.contextOptions : encoding.codecOptions).emplace_back("threads", "3");
        VideoStreamEncoder encoder;
        ASSERT_EQ(encoder.Open(encoding, format, false), S_OK);
        EXPECT_EQ(encoder.Context().thread_count, 3) << (context ? "ctx:threads" : "threads");
    }
}

}  // namespace
}  // namespace haldor::mediagraph
