#include "engines/engine_support/media_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engines/engine_support/media_probe_test_files.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_test_files.h"
#include "platform/picture/picture_testing.h"

namespace haldor::mediagraph {
namespace {

using testing_files::WavBytes;

std::string Bytes(const std::vector<BYTE>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(MediaProbe, WavGivesOneAudioStreamWithItsLength) {
    MediaInfo info;
    // One second of 16-bit stereo at 8000 Hz is 32000 bytes.
    ASSERT_EQ(ProbeMediaBytes(WavBytes(2, 8000, 16, 32000), &info).result, S_OK);
    EXPECT_EQ(info.VideoStreamCount(), 0);
    ASSERT_EQ(info.AudioStreamCount(), 1);
    EXPECT_EQ(info.duration, 10000000);
    AM_MEDIA_TYPE view = devices::ViewOf(info.streams[0]);
    const WAVEFORMATEX* format = WaveFormatOf(view);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->nSamplesPerSec, 8000u);
}

TEST(MediaProbe, CutOffWavDataCountsWhatIsThere) {
    std::string wav = WavBytes(1, 8000, 8, 8000);
    wav.resize(wav.size() - 4000);  // the data chunk still claims 8000 bytes
    MediaInfo info;
    ASSERT_EQ(ProbeMediaBytes(wav, &info).result, S_OK);
    EXPECT_EQ(info.duration, 5000000);
}

TEST(MediaProbe, PicturesGiveOneVideoStreamOfTheirSize) {
    std::vector<BYTE> pixels = picture_test_files::SolidPixels(7, 5, 1, 2, 3, 255);
    MediaInfo png;
    ASSERT_EQ(
        ProbeMediaBytes(Bytes(picture_test_files::EncodePng(7, 5, pixels, false)), &png).result,
        S_OK);
    ASSERT_EQ(png.VideoStreamCount(), 1);
    EXPECT_EQ(VideoSizeOf(png.streams[0]), std::make_pair(LONG{7}, LONG{5}));
    EXPECT_EQ(png.streams[0].subtype, FourccSubtype(0x20676E70));

    MediaInfo gif;
    std::vector<BYTE> indices(6 * 4, 0);
    ASSERT_EQ(ProbeMediaBytes(Bytes(picture_test_files::EncodeGif(
                                  6, 4, indices, {{0, 0, 255, 0}, {255, 0, 0, 0}}, -1)),
                              &gif)
                  .result,
              S_OK);
    ASSERT_EQ(gif.VideoStreamCount(), 1);
    EXPECT_EQ(VideoSizeOf(gif.streams[0]), std::make_pair(LONG{6}, LONG{4}));
}

// Probing reads a picture's header and none of its pixel data: files whose data is garbage or
// missing give the size they claim, and no pixels are decoded (nothing is taken from the
// decoded-pixel budget).
TEST(MediaProbe, PictureSizesComeFromTheHeaderWithoutDecoding) {
    std::vector<BYTE> png = picture_test_files::ClaimPngSize(
        picture_test_files::EncodePng(1, 1, picture_test_files::SolidPixels(1, 1, 1, 2, 3, 255),
                                      false),
        10000, 6000);
    // Garbage from the contents of the first image data chunk on.
    const char kImageData[] = "IDAT";
    const auto data = std::search(png.begin(), png.end(), kImageData, kImageData + 4);
    ASSERT_NE(data, png.end());
    std::fill(data + 4, png.end(), BYTE{0xA5});
    std::vector<BYTE> gif = picture_test_files::EncodeGif(1, 1, {0}, {{}, {}}, -1);
    const std::uint16_t screen[] = {8000, 6000};
    std::memcpy(gif.data() + 6, screen, sizeof(screen));
    // Signature (6), screen (7), colour table (6) and image descriptor (10): cut before the data.
    gif.resize(29);

    struct Case {
        const char* name;
        std::vector<BYTE> file;
        std::pair<LONG, LONG> size;
    };
    const Case cases[] = {{"PNG", png, {10000, 6000}}, {"GIF", gif, {8000, 6000}}};
    for (const Case& c : cases) {
        const picture_testing::ScopedPixelBudget budget(picture::kDecodedPixelBudget);
        const std::uint64_t before = picture::ReservedPixels();
        MediaInfo info;
        ASSERT_EQ(ProbeMediaBytes(Bytes(c.file), &info).result, S_OK) << c.name;
        ASSERT_EQ(info.VideoStreamCount(), 1) << c.name;
        EXPECT_EQ(VideoSizeOf(info.streams[0]), c.size) << c.name;
        EXPECT_EQ(budget.PeakReservedPixels(), before) << c.name;
        // The same bytes are no picture to decode.
        picture::DecodedPicture decoded;
        EXPECT_EQ(picture::DecodePicture(c.file.data(), c.file.size(), &decoded), E_FAIL) << c.name;
    }

    // Sizes beyond what could ever be decoded are refused from the header too.
    MediaInfo info;
    EXPECT_EQ(
        ProbeMediaBytes(Bytes(picture_test_files::ClaimPngSize(png, 16384, 16384)), &info).result,
        HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
}

// The chunk walk is linear: a file of a hundred thousand small chunks before its format probes.
TEST(MediaProbe, WavWithManyChunksBeforeItsFormat) {
    const std::string wav = WavBytes(1, 8000, 8, 8000);
    std::string padded = wav.substr(0, 12);
    for (int i = 0; i < 100000; ++i) {
        padded += std::string(
            "junk\x02\x00\x00\x00"
            "ab",
            10);
    }
    padded += wav.substr(12);
    MediaInfo info;
    ASSERT_EQ(ProbeMediaBytes(padded, &info).result, S_OK);
    EXPECT_EQ(info.duration, 10000000);
}

TEST(MediaProbe, SimulatedMediaGivesStreamsInVideoFirstOrder) {
    MediaInfo info;
    ProbeResult result = ReadSimulatedMedia(
        R"({ "streams": [ { "audio": { "channels": 1 } },
                         { "video": { "subtype": "NV12", "width": 320, "height": 180,
                                      "frameTime": 400000 } } ],
             "duration": 50000000, "aspect": [4, 3], "interleaved": 1,
             "videoDecoders": ["a", "b"], "audioDecoders": ["c"], "colour": 255 })",
        &info);
    ASSERT_EQ(result.result, S_OK) << result.error;
    ASSERT_EQ(info.streams.size(), 2u);
    EXPECT_EQ(info.streams[0].subtype, MEDIASUBTYPE_NV12);
    EXPECT_EQ(VideoSizeOf(info.streams[0]), std::make_pair(LONG{320}, LONG{180}));
    EXPECT_EQ(FrameTimeOf(info.streams[0]), 400000);
    EXPECT_EQ(info.streams[1].majortype, MEDIATYPE_Audio);
    EXPECT_EQ(info.duration, 50000000);
    EXPECT_EQ(info.aspect, std::make_pair(LONG{4}, LONG{3}));
    EXPECT_TRUE(info.interleaved);
    EXPECT_EQ(info.videoDecoders.size(), 2u);
    EXPECT_EQ(info.colour, 255u);
}

TEST(MediaProbe, RefusesDamagedOrAbsurdInput) {
    const std::string refused[] = {
        "",
        std::string("RIFF\x04\x00\x00\x00WAVE", 12),  // no fmt chunk
        WavBytes(0, 8000, 16, 100),                   // no channels
        WavBytes(2, 8000, 16, 100).substr(0, 30),     // fmt chunk cut short
        "\x89PNG\r\n\x1a\n garbage",
        "GIF89a",
        "plain text",
        "{ not json",
        R"({ "streams": [ { "video": { "width": 100000 } } ] })",
        R"({ "streams": [ { "video": { "width": -1 } } ] })",
        R"({ "streams": [ { "video": { "width": 18446744073709551615 } } ] })",
        R"({ "streams": [ { "video": { "subtype": "NOPE" } } ] })",
        R"({ "streams": [ { "video": {}, "audio": {} } ] })",
        R"({ "streams": [ { "audio": { "channels": "2" } } ] })",
        R"({ "streams": "two" })",
        R"({ "duration": 1.5 })",
        R"({ "surprise": 1 })",
        R"({ "aspect": [16] })",
    };
    for (const std::string& bytes : refused) {
        MediaInfo info;
        info.duration = 123;
        ProbeResult result = ProbeMediaBytes(bytes, &info);
        EXPECT_EQ(result.result, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)) << bytes;
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(info.duration, 123) << "changed on failure: " << bytes;
    }
}

TEST(MediaProbe, RefusesMoreStreamsThanTheLimit) {
    std::string streams;
    for (std::size_t i = 0; i <= kMaxProbedStreams; ++i) {
        streams += std::string(i == 0 ? "" : ",") + R"({ "audio": {} })";
    }
    MediaInfo info;
    EXPECT_EQ(ReadSimulatedMedia(R"({ "streams": [)" + streams + "] }", &info).result,
              HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
}

TEST(MediaProbe, MissingFileIsNotFound) {
    MediaInfo info;
    EXPECT_EQ(ProbeMediaFile(u"/nonexistent/folder/clip.wav", &info).result,
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(MediaProbe, VideoSizeIsReadOnlyFromAWholeHeader) {
    devices::MediaTypeEntry stream = devices::MakeVideoType(MEDIASUBTYPE_YUY2, 640, 480, 333333);
    stream.format.resize(stream.format.size() - 1);  // one byte short of a whole header
    EXPECT_FALSE(VideoSizeOf(stream));
    EXPECT_FALSE(FrameTimeOf(stream));
    stream.formattype = FORMAT_WaveFormatEx;  // mislabelled
    EXPECT_FALSE(VideoSizeOf(stream));
}

}  // namespace
}  // namespace haldor::mediagraph
