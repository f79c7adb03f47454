#include "engines/engine_support/media_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
}

#include "engines/engine_support/av_media_input.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/media_library_settings.h"
#include "engines/engine_support/media_probe_test_files.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_test_support.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_test_files.h"
#include "platform/picture/picture_testing.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

using testing::LavfiInput;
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

// A WAVE file of chunks: the RIFF header, then each chunk as given (name and bytes; `claimed`
// replaces the length a chunk states when it is not 0).
struct WaveChunk {
    std::string name;
    std::string bytes;
    std::uint32_t claimed = 0;
};
// The bytes of a literal, NULs included.
template <std::size_t N>
std::string LiteralBytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string WaveOf(const std::vector<WaveChunk>& chunks) {
    auto put32 = [](std::string& out, std::uint32_t value) {
        out.append(reinterpret_cast<const char*>(&value), 4);
    };
    std::string body = "WAVE";
    for (const WaveChunk& chunk : chunks) {
        body += chunk.name;
        put32(body,
              chunk.claimed != 0 ? chunk.claimed : static_cast<std::uint32_t>(chunk.bytes.size()));
        body += chunk.bytes;
    }
    std::string wav = "RIFF";
    put32(wav, static_cast<std::uint32_t>(body.size()));
    return wav + body;
}

// A chunk that claims more than the file holds is refused before the demuxer sizes anything by
// it: 134 bytes whose tag list claims 4 GB made the probe allocate 1.8 GB. Sound data cut off is
// still read as far as it goes, and tags that fit are taken.
TEST(MediaProbe, AWaveChunkPastTheEndIsRefused) {
    const std::string format = WavBytes(1, 8000, 8, 0).substr(20, 16);
    const std::string sound(40, '\0');
    const std::string fitting = LiteralBytes("INAM\x04\x00\x00\x00name");
    struct Case {
        const char* name;
        std::vector<WaveChunk> chunks;
        HRESULT result;
    };
    const Case cases[] = {
        {"a list claiming 4 GB",
         {{"fmt ", format},
          {"LIST", "INFOINAM\x0D\xFF\xFF\xFA" + std::string("a tag that claims 4 GB, nearly"),
           0xFAFFFF19},
          {"data", sound}},
         HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)},
        {"a tag claiming more than its list",
         {{"fmt ", format},
          {"LIST", LiteralBytes("INFOINAM\x40\x00\x00\x00name")},
          {"data", sound}},
         HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)},
        {"a chunk after the sound claiming more than is left",
         {{"fmt ", format}, {"data", sound}, {"junk", "ab", 0x10000}},
         HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)},
        {"tags that fit", {{"fmt ", format}, {"LIST", "INFO" + fitting}, {"data", sound}}, S_OK},
        {"sound cut off", {{"fmt ", format}, {"data", sound, 8000}}, S_OK},
    };
    for (const Case& c : cases) {
        const std::string wav = WaveOf(c.chunks);
        MediaInfo info;
        const ProbeResult result = ProbeMediaBytes(wav, &info);
        EXPECT_EQ(result.result, c.result) << c.name << ": " << result.error;
    }
    EXPECT_EQ(WaveOf(cases[0].chunks).size(), 134u);
}

// However large a part a file claims, no block the media libraries allocate exceeds the bound.
TEST(MediaProbe, TheMediaLibrariesAllocateNoBlockBeyondTheBound) {
    MediaInfo info;
    ASSERT_EQ(ProbeMediaBytes(WavBytes(1, 8000, 8, 80), &info).result, S_OK);
    void* within = av_malloc(4096);
    EXPECT_NE(within, nullptr);
    av_free(within);
    EXPECT_EQ(av_malloc(kMaxMediaAllocationBytes + 1), nullptr);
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

// Real media of the kinds the program plays, made with ffmpeg: each gives its streams, sizes,
// frame time and length as the file holds them.
TEST(MediaProbe, RealMediaGivesItsStreams) {
    haldor::testing::TemporaryFolder folder;
    const GUID kVp9 = FourccSubtype(0x30395056);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        LONG videoStreams;
        LONG audioStreams;
        GUID subtype;  // of the first stream, when video
        std::pair<LONG, LONG> size;
        REFERENCE_TIME frameTime;
        LONGLONG duration;  // 100 ns, within 0.1 s; 0 when none
    };
    const std::vector<std::string> picture = LavfiInput("testsrc=s=64x36:r=10:d=2");
    const std::vector<std::string> tone = LavfiInput("sine=f=440:d=2");
    auto both = [&](std::vector<std::string> codecs) {
        std::vector<std::string> arguments = picture;
        arguments.insert(arguments.end(), tone.begin(), tone.end());
        arguments.insert(arguments.end(), codecs.begin(), codecs.end());
        return arguments;
    };
    auto with = [](std::vector<std::string> input, std::vector<std::string> more) {
        input.insert(input.end(), more.begin(), more.end());
        return input;
    };
    const Case cases[] = {
        {"clip.mp4",
         both({"-c:v", "libx264", "-c:a", "aac"}),
         1,
         1,
         MEDIASUBTYPE_H264,
         {64, 36},
         1000000,
         20000000},
        {"clip.webm",
         both({"-c:v", "libvpx-vp9", "-c:a", "libopus"}),
         1,
         1,
         kVp9,
         {64, 36},
         1000000,
         20000000},
        {"clip.mkv",
         both({"-c:v", "libx264", "-c:a", "aac"}),
         1,
         1,
         MEDIASUBTYPE_H264,
         {64, 36},
         1000000,
         20000000},
        {"tone.mp3", tone, 0, 1, GUID_NULL, {}, 0, 20000000},
        {"tone.wav", tone, 0, 1, GUID_NULL, {}, 0, 20000000},
        {"still.png",
         with(LavfiInput("color=c=blue:s=48x20"), {"-frames:v", "1"}),
         1,
         0,
         FourccSubtype(0x20676E70),
         {48, 20},
         333333,
         0},
        {"moving.gif",
         with(LavfiInput("testsrc=s=32x24:r=10:d=1"), {}),
         1,
         0,
         MEDIASUBTYPE_ARGB32,
         {32, 24},
         1000000,
         10000000},
    };
    for (const Case& c : cases) {
        const std::string path = (folder.path() / c.name).string();
        const testing::ClipResult clip = testing::MakeClip(c.arguments, path);
        ASSERT_TRUE(clip.made) << c.name << ": " << clip.output;
        MediaInfo info;
        const ProbeResult result = ProbeMediaFile(Utf8ToUtf16(path), &info);
        ASSERT_EQ(result.result, S_OK) << c.name << ": " << result.error;
        EXPECT_EQ(info.VideoStreamCount(), c.videoStreams) << c.name;
        EXPECT_EQ(info.AudioStreamCount(), c.audioStreams) << c.name;
        EXPECT_NEAR(static_cast<double>(info.duration), static_cast<double>(c.duration), 1000000)
            << c.name;
        if (c.videoStreams > 0) {
            EXPECT_EQ(info.streams[0].subtype, c.subtype) << c.name;
            EXPECT_EQ(VideoSizeOf(info.streams[0]), c.size) << c.name;
            EXPECT_EQ(FrameTimeOf(info.streams[0]), c.frameTime) << c.name;
        }
        if (c.audioStreams > 0) {
            AM_MEDIA_TYPE view = devices::ViewOf(info.streams.back());
            const WAVEFORMATEX* format = WaveFormatOf(view);
            ASSERT_NE(format, nullptr) << c.name;
            EXPECT_GE(format->nChannels, 1) << c.name;
            EXPECT_GT(format->nSamplesPerSec, 0u) << c.name;
        }
    }
}

TEST(MediaProbe, PixelsThatAreNotSquareGiveThePictureAspect) {
    haldor::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "anamorphic.mp4").string();
    std::vector<std::string> arguments = LavfiInput("testsrc=s=64x48:r=10:d=1");
    arguments.insert(arguments.end(), {"-vf", "setsar=4/3", "-c:v", "libx264"});
    const testing::ClipResult clip = testing::MakeClip(arguments, path);
    ASSERT_TRUE(clip.made) << clip.output;
    MediaInfo info;
    ASSERT_EQ(ProbeMediaFile(Utf8ToUtf16(path), &info).result, S_OK);
    EXPECT_EQ(info.aspect, std::make_pair(LONG{16}, LONG{9}));
}

// Damaged and hostile files fail with a reason and leave the caller's media alone.
TEST(MediaProbe, DamagedFilesFailCleanly) {
    haldor::testing::TemporaryFolder folder;
    const std::string whole = (folder.path() / "whole.mp4").string();
    std::vector<std::string> arguments = LavfiInput("testsrc=s=64x36:r=10:d=2");
    arguments.insert(arguments.end(), {"-c:v", "libx264"});
    const testing::ClipResult clip = testing::MakeClip(arguments, whole);
    ASSERT_TRUE(clip.made) << clip.output;
    const std::string mp4 = haldor::files::testing::ScratchFolder::Read(whole);
    ASSERT_GT(mp4.size(), 1000u);

    std::vector<BYTE> png = picture_test_files::EncodePng(
        1, 1, picture_test_files::SolidPixels(1, 1, 1, 2, 3, 255), false);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        // The index of an MP4 written for recording comes last: cut, the file has none.
        {"truncated", mp4.substr(0, mp4.size() / 2)},
        {"header only", mp4.substr(0, 40)},
        {"picture of a huge declared size",
         Bytes(picture_test_files::ClaimPngSize(png, 100000, 100000))},
        {"noise", std::string(300000, '\x5A')},
    };
    for (const Case& c : cases) {
        const std::string path = (folder.path() / "damaged").string();
        haldor::files::testing::ScratchFolder::Write(path, c.bytes);
        MediaInfo info;
        info.duration = 123;
        const ProbeResult result = ProbeMediaFile(Utf8ToUtf16(path), &info);
        EXPECT_EQ(result.result, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
        EXPECT_EQ(info.duration, 123) << c.name;
    }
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
        "{}",  // no stream, as a real file without one
        R"({ "streams": [], "duration": 10000000 })",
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

std::string OneStream(const std::string& kind, const std::string& field, const std::string& value) {
    return R"({ "streams": [ { ")" + kind + R"(": { ")" + field + R"(": )" + value + " } } ] }";
}

// Each limit of a simulated media descriptor: the value at the limit is read, one past it is not.
TEST(MediaProbe, EachDescriptorLimitIsReadAtItsValueAndRefusedOnePast) {
    const struct {
        std::string atLimit;
        std::string pastLimit;
    } cases[] = {
        {OneStream("video", "width", "16384"), OneStream("video", "width", "16385")},
        {OneStream("video", "height", "16384"), OneStream("video", "height", "16385")},
        {OneStream("video", "frameTime", "100000000"),
         OneStream("video", "frameTime", "100000001")},
        {OneStream("video", "frameTime", "1"), OneStream("video", "frameTime", "0")},
        {OneStream("audio", "channels", "32"), OneStream("audio", "channels", "33")},
        {OneStream("audio", "samplesPerSec", "768000"),
         OneStream("audio", "samplesPerSec", "768001")},
        {OneStream("audio", "bitsPerSample", "64"), OneStream("audio", "bitsPerSample", "65")},
        {OneStream("audio", "bitsPerSample", "8"), OneStream("audio", "bitsPerSample", "7")},
        {R"({ "streams": [ { "audio": {} } ], "duration": 1125899906842624 })",
         R"({ "streams": [ { "audio": {} } ], "duration": 1125899906842625 })"},
    };
    for (const auto& c : cases) {
        MediaInfo info;
        ProbeResult result = ReadSimulatedMedia(c.atLimit, &info);
        EXPECT_EQ(result.result, S_OK) << c.atLimit << ": " << result.error;
        EXPECT_EQ(ReadSimulatedMedia(c.pastLimit, &info).result,
                  HRESULT_FROM_WIN32(ERROR_BAD_FORMAT))
            << c.pastLimit;
    }
}

TEST(MediaProbe, ADescriptorFileIsReadUpToItsLimitAndRefusedOneBytePast) {
    haldor::testing::TemporaryFolder folder;
    const std::string descriptor = R"({ "streams": [ { "audio": {} } ] })";
    const std::size_t limit = std::size_t{1} << 20;
    const struct {
        std::size_t bytes;
        HRESULT result;
    } cases[] = {{limit, S_OK}, {limit + 1, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)}};
    for (const auto& c : cases) {
        const std::string path = (folder.path() / "clip.sim").string();
        haldor::files::testing::ScratchFolder::Write(
            path, descriptor + std::string(c.bytes - descriptor.size(), ' '));
        MediaInfo info;
        EXPECT_EQ(ProbeMediaFile(Utf8ToUtf16(path), &info).result, c.result) << c.bytes;
    }
}

TEST(MediaProbe, AsManyStreamsAsTheLimitAreRead) {
    std::string streams;
    for (std::size_t i = 0; i < kMaxProbedStreams; ++i) {
        streams += std::string(i == 0 ? "" : ",") + R"({ "audio": {} })";
    }
    MediaInfo info;
    EXPECT_EQ(ReadSimulatedMedia(R"({ "streams": [)" + streams + "] }", &info).result, S_OK);
    EXPECT_EQ(info.streams.size(), kMaxProbedStreams);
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

// A media file with as many streams as the demuxer is let make is read (its first streams
// kept); one stream more refuses the file.
TEST(MediaProbe, AMediaFileOfAsManyStreamsAsTheLimitIsReadAndOfOneMoreRefused) {
    haldor::testing::TemporaryFolder folder;
    for (const unsigned count : {kMaxMediaStreams, kMaxMediaStreams + 1}) {
        SCOPED_TRACE(count);
        std::vector<std::string> arguments = LavfiInput("anullsrc=r=8000:cl=mono:d=0.1");
        for (unsigned i = 0; i < count; ++i) {
            arguments.insert(arguments.end(), {"-map", "0:a"});
        }
        arguments.insert(arguments.end(), {"-c:a", "pcm_s16le"});
        const std::string path = (folder.path() / "streams.mkv").string();
        const testing::ClipResult clip = testing::MakeClip(arguments, path);
        ASSERT_TRUE(clip.made) << clip.output;
        MediaInfo info;
        const ProbeResult result = ProbeMediaFile(Utf8ToUtf16(path), &info);
        if (count == kMaxMediaStreams) {
            ASSERT_EQ(result.result, S_OK) << result.error;
            EXPECT_EQ(info.AudioStreamCount(), static_cast<LONG>(kMaxProbedStreams));
        } else {
            EXPECT_EQ(result.result, HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)) << result.error;
        }
    }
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
