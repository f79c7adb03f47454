// Streams and recordings of the real program driven by haldorctl as a script drives them: started
// to an FLV file, an MP4 file and an RTMP server (nginx on the loopback address, recording what
// it receives), given metadata, then changed by output command documents (more metadata, a
// recovery frame, pause and resume, a new file), and read back with ffprobe. A camera client of
// another process takes the program picture from the running program, and from a virtual camera
// started by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/studio_program_test_support.h"
#include "common/settings/kv_node.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/frame_client_test_support.h"
#include "engines/mediagraph/media_file_probe_test_support.h"
#include "engines/mediagraph/rtmp_server_test_support.h"
#include "outputs/camera_client_test_support.h"
#include "outputs/haldor_cam_format.h"
#include "platform/clock/real_time_build_test_support.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/module/child_process_test_support.h"

namespace {

using haldor::mediagraph::testing::FormatTags;
using haldor::mediagraph::testing::FrameClient;
using haldor::mediagraph::testing::LiveStreamTags;
using haldor::mediagraph::testing::ProbedMedia;
using haldor::mediagraph::testing::ProbeMedia;
using haldor::mediagraph::testing::RtmpServer;
using haldor::testing::ProgramResult;

// Waits until the file at `path` has grown past the size it has now: the writer wrote more of
// the recording since.
void WaitForGrowth(const std::string& path) {
    std::error_code error;
    const auto sizeNow = [&] {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t before = sizeNow();
    EXPECT_TRUE(haldor::testing::WaitUntil([&] { return sizeNow() > before; })) << path;
}

// The white pixels of a picture: in its lower right part, from (cornerX, cornerY) on, where the
// watermark's white bar lies, and elsewhere. `pixelAt(x, y)` gives the first of a pixel's three
// colour bytes, rows counted from the top.
struct WhitePixels {
    int inCorner = 0;
    int elsewhere = 0;
};

template <typename PixelAt>
WhitePixels CountWhitePixels(int width, int height, int cornerX, int cornerY, PixelAt pixelAt) {
    WhitePixels count;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* pixel = pixelAt(x, y);
            const bool white = pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
            (x >= cornerX && y >= cornerY ? count.inCorner : count.elsewhere) += white ? 1 : 0;
        }
    }
    return count;
}

class OutputCommandsProgramTest : public studio_testing::StudioProgramTest {
protected:
    // haldorctl call FUNCTION ARGUMENT; its output when it failed.
    static std::string Call(const std::string& function, const std::string& argument) {
        const ProgramResult result = Ctl({"call", function, argument});
        return result.exitCode == 0 ? std::string() : function + ": " + result.output;
    }

    // Runs the channel `name` that `channel` describes, written into `written`, through every
    // command a script gives a running output, ending on `secondFile` when one is given;
    // `whileLive` runs last before the output stops.
    void DriveOutput(
        const std::string& name, const std::string& channel, const std::string& written,
        const std::string& secondFile, const std::function<void()>& whileLive = [] {}) {
        ASSERT_EQ(Call("startstream", channel), "");
        WaitForGrowth(written);
        EXPECT_EQ(Call("sendmeta", "<meta><title>Studio Live</title></meta>"), "");
        const std::string document = "<configuration name=\"" + name + "\"";
        EXPECT_EQ(
            Call("changestream", document + "><cmd name=\"RTMP_ExtraMeta\"><meta><comment>second "
                                            "part</comment></meta></cmd>"
                                            "<cmd name=\"EncodeRecoveryFrame\" /></configuration>"),
            "");
        WaitForGrowth(written);
        EXPECT_EQ(Call("changestream", document + " run=\"2\" />"), "");
        EXPECT_EQ(Call("changestream", document + " run=\"1\" />"), "");
        WaitForGrowth(written);
        if (!secondFile.empty()) {
            EXPECT_EQ(Call("changestream", document + " file=\"" + secondFile + "\" />"), "");
            WaitForGrowth(secondFile);
        }
        // A document for no running output is a failure the caller learns of.
        EXPECT_NE(Call("changestream", "<configuration name=\"nothing\" />"), "");
        whileLive();
        EXPECT_EQ(Call("stopstream", name), "");
    }

    static void ExpectRecording(const std::string& path) {
        const ProbedMedia media = ProbeMedia(path);
        ASSERT_TRUE(media.readable) << path << ": " << media.output;
        EXPECT_EQ(media.streams.size(), 2u) << media.output;
    }

    static void ExpectMetadata(const std::map<std::string, std::string>& tags,
                               const std::string& where) {
        EXPECT_EQ(tags.count("title") != 0 ? tags.at("title") : "", "Studio Live") << where;
        EXPECT_EQ(tags.count("comment") != 0 ? tags.at("comment") : "", "second part") << where;
    }

    // The program encodes in real time while the test waits on it: a hang guard of several
    // ordinary limits, since each step may take its own on a busy machine.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

const char* const kVideo =
    "<configuration><video width=\"320\" height=\"180\" frametime=\"333333\" "
    "bitrate=\"300000\" /></configuration>";

// One recording per container, each with a program of its own, so that each stays well inside
// the real-time limit on a busy machine.
class RecordingProgramTest : public OutputCommandsProgramTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(RecordingProgramTest, ARecordingTakesMetadataAndCommandsAndGoesOnInANewFile) {
    const std::string fileType = GetParam();
    StartStudio({});
    const std::string first = PathOf("first." + fileType);
    const std::string second = PathOf("second." + fileType);
    DriveOutput("rec-" + fileType,
                "<channel name=\"rec-" + fileType + "\" filetype=\"" + fileType + "\" file=\"" +
                    first + "\">" + kVideo + "</channel>",
                first, second);
    ExpectRecording(first);
    ExpectMetadata(FormatTags(first), first);
    // The recording went on in the new file, which also carries what it was told.
    ExpectRecording(second);
    ExpectMetadata(FormatTags(second), second);
    StopStudio();
}

INSTANTIATE_TEST_SUITE_P(Containers, RecordingProgramTest, ::testing::Values("flv", "mp4"));

TEST_F(OutputCommandsProgramTest, AStreamTakesMetadataAndCommandsAndItsViewersSeeTheMetadata) {
    std::filesystem::create_directory(folder_.path() / "rtmp");
    RtmpServer server(folder_.path() / "rtmp");
    ASSERT_TRUE(server.ready());
    StartStudio({});
    // The server keeps no metadata in its own recording: a viewer joining the live stream is
    // given it.
    const std::string stream = server.Url() + "/studio";
    DriveOutput("live",
                "<channel name=\"live\" filetype=\"flv\" rtmpUrl=\"" + server.Url() +
                    "\" streamName=\"studio\">" + kVideo + "</channel>",
                server.Recording("studio").string(), "", [&] {
                    std::map<std::string, std::string> tags;
                    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
                        tags = LiveStreamTags(stream);
                        return tags.count("comment") != 0;
                    }));
                    ExpectMetadata(tags, stream);
                });
    ExpectRecording(server.Recording("studio").string());
    StopStudio();
}

TEST_F(OutputCommandsProgramTest, ACameraClientReceivesFramesOfTheProgramPicture) {
    StartStudio({"p:vcamchannel=e2e"});

    HANDLE camera =
        outputs_testing::OpenCameraClient(CHaldorCamFormat::PipeName(u"HaldorCustom_e2e"));
    ASSERT_NE(camera, nullptr);
    // The server names the client's frame pipe, then offers its catalogue.
    KvNode channel;
    ASSERT_EQ(channel.Parse(CString(outputs_testing::ReadCameraMessage(camera).c_str())), S_OK);
    ASSERT_EQ(channel.name, u"channel");
    ASSERT_FALSE(outputs_testing::ReadCameraMessage(camera).empty());
    ASSERT_TRUE(outputs_testing::WriteCameraMessage(
        camera, outputs_testing::CameraFormatMessage(MEDIASUBTYPE_RGB32, 320, 180)));
    ASSERT_TRUE(outputs_testing::WriteCameraMessage(camera, u"active=1"));

    FrameClient frames;
    ASSERT_TRUE(frames.ConnectTo(u"\\\\.\\pipe\\" + std::u16string(channel.value.GetString())));
    ASSERT_TRUE(frames.WaitForFrames(3));
    for (const auto& frame : frames.Frames()) {
        EXPECT_EQ(frame.width, 320);
        EXPECT_EQ(frame.height, 180);
        EXPECT_GE(frame.bytes.size(), std::size_t{320} * 180 * 4);
    }
    CloseHandle(camera);
    StopStudio();
}

// A virtual camera started by name serves the program picture, watermark and all, to the
// camera clients of its pipe, until it is stopped by name.
TEST_F(OutputCommandsProgramTest, AVirtualCameraStartedByNameShowsTheProgramPictureUntilStopped) {
    StartStudio({"p:resolution=320,180"});
    const ProgramResult started = Ctl({"vcam", "start", "studio"});
    ASSERT_EQ(started.exitCode, 0) << started.output;
    EXPECT_EQ(started.output, "vcam studio: pictures on the pipe studio_VIDEO\n");

    const std::u16string pipe = u"\\\\.\\pipe\\studio_VIDEO";
    {
        FrameClient frames;
        ASSERT_TRUE(frames.ConnectTo(pipe));
        ASSERT_TRUE(frames.WaitForFrames(2));
        const auto frame = frames.Frames().back();
        ASSERT_EQ(frame.width, 320);
        ASSERT_EQ(frame.height, 180);
        ASSERT_GE(frame.bytes.size(), static_cast<std::size_t>(frame.stride) * 180);
        // The built-in presentation is black; the watermark lies in the lower right corner, its
        // white bar among it. RGB32 rows come bottom-up.
        const WhitePixels white = CountWhitePixels(320, 180, 160, 90, [&](int x, int y) {
            return frame.bytes.data() + static_cast<std::size_t>(179 - y) * frame.stride + x * 4;
        });
        EXPECT_GT(white.inCorner, 100);
        EXPECT_EQ(white.elsewhere, 0);
    }

    const ProgramResult stopped = Ctl({"vcam", "stop", "studio"});
    EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
    // The camera's pipe went with it.
    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
        FrameClient late;
        return FAILED(late.Connect(pipe.c_str(), 100, 0));
    }));
    StopStudio();
}

// The README's 1080p recording, as a user follows it: the output size set first, the recording
// is the program picture filling the frame, its watermark where a 1920x1080 picture has it. The
// picture at the former output size would lie centred in a black frame, its watermark far from
// the corner.
TEST_F(OutputCommandsProgramTest, TheReadmes1080pRecordingIsTheProgramPictureFillingTheFrame) {
    StartStudio({});
    const ProgramResult sized = Ctl({"set", "resolution", "1920,1080"});
    ASSERT_EQ(sized.exitCode, 0) << sized.output;
    const std::string file = PathOf("take.flv");
    const ProgramResult started =
        Ctl({"record", file, "--size", "1920x1080", "--fps", "60", "--bitrate", "6000000"});
    ASSERT_EQ(started.exitCode, 0) << started.output;
    WaitForGrowth(file);
    WaitRealTime(1.0);
    StopRecording("record");

    // A quarter of each side: the watermark's white bar lies in (386..432, 231..243).
    const std::vector<haldor::mediagraph::testing::RgbPicture> pictures =
        haldor::mediagraph::testing::DecodePictures(file, PathOf("take.rgb"), 2, 480, 270);
    ASSERT_FALSE(pictures.empty()) << file;
    const auto& picture = pictures.back();
    const WhitePixels white = CountWhitePixels(480, 270, 380, 225, [&](int x, int y) {
        return &picture[(static_cast<std::size_t>(y) * 480 + x) * 3];
    });
    EXPECT_GT(white.inCorner, 100);
    EXPECT_EQ(white.elsewhere, 0);
    StopStudio();
}

// A replay buffer keeps the program's last seconds and saves them on demand: the file is an MP4
// of about the buffer's length that shows the program scene's picture and carries its sound.
// Before a replay buffer runs, a save is refused saying why.
TEST_F(OutputCommandsProgramTest, AReplayBufferSavesTheProgramsLastSecondsAsAPlayableMp4) {
    // Scene 0 plays a blue clip with a steady tone over the whole picture, longer than the test;
    // scene 1, shown first, is empty.
    const std::string clip = PathOf("blue.mp4");
    std::vector<std::string> arguments =
        haldor::mediagraph::testing::LavfiInput("color=c=blue:s=320x180:r=30:d=60");
    const std::vector<std::string> tone =
        haldor::mediagraph::testing::LavfiInput("sine=f=1000:r=48000:d=60");
    arguments.insert(arguments.end(), tone.begin(), tone.end());
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                       "yuv420p", "-c:a", "aac", "-shortest"});
    const haldor::mediagraph::testing::ClipResult made =
        haldor::mediagraph::testing::MakeClip(arguments, clip);
    ASSERT_TRUE(made.made) << made.output;
    CachePresentation(Utf8ToUtf16(
        "<configuration cur=\"1\"><placement name=\"Clip\"><item type=\"1\" item=\"" + clip +
        "\" pos=\"l:0|t:0|r:1|b:1\"/></placement><placement name=\"Quiet\"/>"
        "</configuration>"));
    CacheSetting(u"rwidth", 320);
    CacheSetting(u"rheight", 180);
    CacheSetting(u"CaptureMic", 0);
    // The sources' sound goes through the audio engine.
    StartStudio({"p:experimental:audioengine=2"});

    const std::string file = PathOf("replay.mp4");
    const ProgramResult early = Ctl({"replay", "save", file});
    EXPECT_EQ(early.exitCode, 1);
    EXPECT_NE(early.output.find("why: no replay buffer runs: start one with \"haldorctl replay "
                                "start\""),
              std::string::npos)
        << early.output;

    const ProgramResult started =
        Ctl({"replay", "start", "--seconds", "2", "--size", "320x180", "--fps", "30"});
    ASSERT_EQ(started.exitCode, 0) << started.output;
    ASSERT_EQ(Ctl({"set", "scene", "0"}).exitCode, 0);
    // Well more than the buffer keeps (at most 3 s), so that it is full of the clip's scene when
    // saved, also when the program is slow to switch on a busy machine.
    WaitRealTime(6.0);
    const ProgramResult saved = Ctl({"replay", "save", file});
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_EQ(saved.output, file + ": saved\n");

    const ProbedMedia media = ProbeMedia(file);
    ASSERT_TRUE(media.readable) << media.output;
    ASSERT_EQ(media.streams.size(), 2u) << media.output;
    // The last 2 s, from the key frame before them (one a second, on the first picture after
    // it: where the build does not keep real time, pictures may stand a second and more).
    EXPECT_GE(media.duration, 1.8) << media.output;
    EXPECT_LE(media.duration, haldor::testing::kBuildKeepsRealTime ? 3.3 : 5.0) << media.output;
    const std::vector<haldor::mediagraph::testing::RgbPicture> pictures =
        haldor::mediagraph::testing::DecodePictures(file, PathOf("replay.rgb"), 5, 32, 18);
    ASSERT_GE(pictures.size(), 5u) << file;
    for (const auto& picture : pictures) {
        // The middle of the picture: the clip's blue (red, green, blue bytes).
        const std::size_t centre = (9 * 32 + 16) * 3;
        EXPECT_LT(picture[centre], 60);
        EXPECT_LT(picture[centre + 1], 60);
        EXPECT_GT(picture[centre + 2], 180);
    }
    const std::vector<float> sound =
        haldor::mediagraph::testing::DecodeSound(file, PathOf("replay.f32"));
    EXPECT_GT(studio_testing::Peak(sound), 0.1f);

    EXPECT_EQ(Ctl({"call", "stopstream", "replay"}).exitCode, 0);
    StopStudio();
}

}  // namespace
