#include "engines/mediagraph/delay_writer_backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engines/engine_support/reference_time.h"
#include "engines/mediagraph/encoding_settings.h"
#include "engines/mediagraph/output_target.h"

namespace haldor::mediagraph {
namespace {

// A replay buffer's save starts at a key frame, so the writer asks for one every second of the
// recording's time: a save then holds at most a second more than its delay. A busy machine leaves
// pictures out, and the encoder counts only those it is given; the key frames still come every
// second of the recording's time.
TEST(DelayWriterBackendTest, AKeyFrameComesEverySecondOfTheRecordingAlsoWherePicturesWereLeftOut) {
    struct Case {
        const char* what;
        int every;  // one frame period in `every` has a picture
    };
    const Case cases[] = {{"every picture", 1}, {"every other picture", 2}, {"one in seven", 7}};
    constexpr LONG kWidth = 64;
    constexpr LONG kHeight = 36;
    constexpr int kSeconds = 4;
    const std::vector<BYTE> pixels(kWidth * kHeight * 4, 0x80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto video = std::make_shared<EncodedDelay>();
        video->SetDelay(60 * kReferenceTimePerSecond);
        const std::unique_ptr<WriterBackend> backend = CreateDelayWriterBackend(video, nullptr);
        MediaFormat format;
        format.width = kWidth;
        format.height = kHeight;
        format.frameTime = kReferenceTimePerSecond / 30;
        ASSERT_EQ(backend->Open(OutputTarget{}, EncodingSettings{}, format), S_OK);
        for (int period = 0; period < kSeconds * 30; period += c.every) {
            VideoPicture picture;
            picture.pixels = pixels.data();
            picture.width = kWidth;
            picture.height = kHeight;
            picture.stride = kWidth * 4;
            picture.time = period * format.frameTime;
            ASSERT_EQ(backend->WriteVideo(picture).result, S_OK) << period;
        }
        backend->Close();

        DelayedPackets kept;
        ASSERT_EQ(video->Copy(&kept), S_OK);
        std::vector<LONGLONG> keys;
        for (const PacketPtr& packet : kept.packets) {
            if ((packet->flags & AV_PKT_FLAG_KEY) != 0) {
                keys.push_back(packet->pts);
            }
        }
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front(), 0);
        // A key frame falls on a picture: the first a second or more after the last one.
        const REFERENCE_TIME gap = (c.every - 1) * format.frameTime;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            EXPECT_LE(keys[i] - keys[i - 1], kReferenceTimePerSecond + gap) << "key frame " << i;
        }
        // Each second's key frame, the last second's among them.
        EXPECT_GE(keys.back(), (kSeconds - 1) * kReferenceTimePerSecond - gap);
    }
}

}  // namespace
}  // namespace haldor::mediagraph
