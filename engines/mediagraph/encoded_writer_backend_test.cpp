// The encoding back end on its own: what it makes of pictures whose size is not the recording's,
// and of the settings it is given.
#include "engines/mediagraph/encoded_writer_backend.h"

#include <gtest/gtest.h>

#include "engines/mediagraph/media_file_probe_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"

namespace haldor::mediagraph::testing {
namespace {

TEST(EncodedWriterBackend, AnOddSizeLosesALineAndOtherPicturesAreScaledToIt) {
    haldor::testing::TemporaryFolder folder;
    OutputTarget target;
    target.container = "mp4";
    target.file = (folder.path() / "odd.mp4").string();
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    ASSERT_EQ(backend->Open(target, {}, {161, 91, 400000, 48000, 2}), S_OK);
    const std::vector<BYTE> small(64 * 36 * 4, 0x80);
    const std::vector<BYTE> large(640 * 360 * 4, 0x40);
    const std::vector<float> sound(48000 / 25 * 2, 0.0f);
    for (int frame = 0; frame < 25; ++frame) {
        const std::vector<BYTE>& pixels = frame % 2 == 0 ? small : large;
        const LONG width = frame % 2 == 0 ? 64 : 640;
        const LONG height = frame % 2 == 0 ? 36 : 360;
        const REFERENCE_TIME time = frame * 400000;
        EXPECT_EQ(backend->WriteVideo({pixels.data(), width, height, width * 4, time}).result,
                  S_OK);
        EXPECT_EQ(backend->WriteAudio({sound.data(), 48000 / 25, time}).result, S_OK);
    }
    backend->Close();
    ProbedMedia media = ProbeMedia(target.file);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_EQ(media.streams.size(), 2u);
    EXPECT_EQ(media.streams[0].width, 160);
    EXPECT_EQ(media.streams[0].height, 90);
    EXPECT_EQ(media.streams[0].frameRate, "25/1");
    EXPECT_NEAR(media.duration, 1.0, 0.1);
}

// A picture on a frame already written (the same time again, or a time within that frame) is
// left out: encoding it again would give the encoder a frame time it has passed, and end the
// recording.
TEST(EncodedWriterBackend, APictureOnAFrameAlreadyWrittenIsLeftOutAndTheRecordingGoesOn) {
    haldor::testing::TemporaryFolder folder;
    OutputTarget target;
    target.container = "mp4";
    target.file = (folder.path() / "repeated.mp4").string();
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    ASSERT_EQ(backend->Open(target, {}, {64, 36, 400000, 48000, 2}), S_OK);
    const std::vector<BYTE> pixels(64 * 36 * 4, 0x80);
    constexpr int kFrames = 25;
    for (int frame = 0; frame < kFrames; ++frame) {
        const REFERENCE_TIME time = frame * 400000;
        SCOPED_TRACE(frame);
        EXPECT_EQ(backend->WriteVideo({pixels.data(), 64, 36, 64 * 4, time}).result, S_OK);
        for (const REFERENCE_TIME again : {time, time + 200000, time + 399999}) {
            const WriteResult repeated =
                backend->WriteVideo({pixels.data(), 64, 36, 64 * 4, again});
            EXPECT_EQ(repeated.result, S_OK);
            EXPECT_EQ(repeated.bytes, 0);
        }
    }
    backend->Close();
    ProbedMedia media = ProbeMedia(target.file);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_FALSE(media.streams.empty());
    EXPECT_EQ(media.streams[0].frameRate, "25/1");
    EXPECT_NEAR(media.duration, 1.0, 0.1);
}

TEST(EncodedWriterBackend, TheTrackNameNamesTheSoundAndOtherSettingsAreRefused) {
    haldor::testing::TemporaryFolder folder;
    OutputTarget target;
    target.container = "mp4";
    target.file = (folder.path() / "named.mp4").string();
    std::unique_ptr<WriterBackend> backend = CreateEncodedWriterBackend();
    EXPECT_EQ(backend->Configure("trackname", u"Mixed Audio"), S_OK);
    EXPECT_EQ(backend->Configure("reconfigure", u"<configuration />"), E_NOTIMPL);
    ASSERT_EQ(backend->Open(target, {}, {64, 36, 400000, 48000, 2}), S_OK);
    const std::vector<BYTE> pixels(64 * 36 * 4, 0x80);
    const std::vector<float> sound(4800 * 2, 0.0f);
    ASSERT_EQ(backend->WriteVideo({pixels.data(), 64, 36, 64 * 4, 0}).result, S_OK);
    ASSERT_EQ(backend->WriteAudio({sound.data(), 4800, 0}).result, S_OK);
    backend->Close();
    EXPECT_EQ(SoundTrackName(target.file), "Mixed Audio");
}

}  // namespace
}  // namespace haldor::mediagraph::testing
