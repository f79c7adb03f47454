// A media file in a scene of the real program, recorded to MP4 through haldorctl: the recording
// carries the file's moving picture as the program composed it, in time, and the file's sound
// through the audio engine's mix; a recording of a scene where nothing sounds is silent. A
// presentation loaded at start-up plays the clips it saved playing, and they loop; a clip in the
// scene shown from the start plays in the default audio mode, seen and heard in recordings and
// replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/media_file_probe_test_support.h"
#include "platform/clock/real_time_build_test_support.h"
#include "platform/environment/environment_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::mediagraph::testing::DecodePictures;
using haldor::mediagraph::testing::DecodeSound;
using haldor::mediagraph::testing::kAnalysisRate;
using haldor::mediagraph::testing::LavfiInput;
using haldor::mediagraph::testing::MakeClip;
using haldor::mediagraph::testing::ProbedMedia;
using haldor::mediagraph::testing::ProbeMedia;
using haldor::mediagraph::testing::ToneAmplitude;
using haldor::testing::ProgramResult;
using studio_testing::Peak;

using Picture = haldor::mediagraph::testing::RgbPicture;

// The clip, the program's output and the recordings share one size, so that the program
// composes the clip over its whole picture.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kClipRate = 10;      // pictures a second of the clip
constexpr int kClipPictures = 30;  // three seconds
constexpr int kRecordedRate = 30;  // the recordings' frame time is 333333
constexpr int kSettledPicture = 3;
// ffmpeg's sine source sounds at an eighth of full scale; the program passes it on at the
// source's, the speakers' and the final mix's full levels.
constexpr double kClipToneLevel = 0.125;
constexpr double kToneTolerance = 0.03;
// Below this a recording counts as silent: a tenth of a percent of full scale.
constexpr double kSilence = 0.001;
// A recorded picture is a composed picture of the clip when it is this close to it: the clip
// went through the program's composition and two lossy encodings; other pictures of the moving
// pattern lie far below.
constexpr double kSamePictureDecibels = 28.0;

// A rectangle of pixels: [left, right) x [top, bottom).
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    int Area() const { return (right - left) * (bottom - top); }
};

// Where the program's watermark lies over every output picture: the box, a few pixels wider,
// around what is not black in `empty`, a recorded picture of a scene with nothing in it.
Box WatermarkBox(const Picture& empty) {
    constexpr int kDark = 24;
    constexpr int kMargin = 4;
    Box box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* pixel = &empty[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            if (std::max({pixel[0], pixel[1], pixel[2]}) > kDark) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    if (box.right == 0) {
        return Box{};
    }
    return {std::max(box.left - kMargin, 0), std::max(box.top - kMargin, 0),
            std::min(box.right + kMargin, kWidth), std::min(box.bottom + kMargin, kHeight)};
}

// Peak signal-to-noise ratio of two pictures of the same size outside `excluded`, in decibels.
double Psnr(const Picture& a, const Picture& b, const Box& excluded) {
    double squares = 0.0;
    std::size_t count = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (excluded.Holds(x, y)) {
                continue;
            }
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
            for (std::size_t channel = at; channel < at + 3; ++channel) {
                const double difference =
                    static_cast<double>(a[channel]) - static_cast<double>(b[channel]);
                squares += difference * difference;
                ++count;
            }
        }
    }
    const double mean = squares / static_cast<double>(std::max<std::size_t>(count, 1));
    return mean == 0.0 ? std::numeric_limits<double>::infinity()
                       : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// The clip picture `picture` is closest to outside `excluded`, and how close.
struct ClipMatch {
    int index = -1;
    double decibels = 0.0;
};

ClipMatch ClosestClipPicture(const Picture& picture, const std::vector<Picture>& clip,
                             const Box& excluded) {
    ClipMatch best;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const double decibels = Psnr(picture, clip[i], excluded);
        if (best.index < 0 || decibels > best.decibels) {
            best = {static_cast<int>(i), decibels};
        }
    }
    return best;
}

class MediaFileProgramTest : public studio_testing::StudioProgramTest {
protected:
    // A clip of `seconds` (3 by default): ffmpeg's moving test pattern at 10 pictures a second
    // and a 440 Hz tone.
    std::string MakeToneClip(int seconds = 3) const {
        const std::string clip = PathOf("clip.mp4");
        const std::string duration = ":d=" + std::to_string(seconds);
        std::vector<std::string> arguments =
            LavfiInput("testsrc2=s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                       ":r=" + std::to_string(kClipRate) + duration);
        const std::vector<std::string> tone = LavfiInput("sine=f=440:r=48000" + duration);
        arguments.insert(arguments.end(), tone.begin(), tone.end());
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                           "-b:a", "128k", "-shortest"});
        const haldor::mediagraph::testing::ClipResult made = MakeClip(arguments, clip);
        EXPECT_TRUE(made.made) << made.output;
        return clip;
    }

    // Keeps, for the program to start with, a presentation whose scene 0 shows `clip` over the
    // whole picture and whose scene 1 is empty, with scene `shownFirst` shown first, at the
    // clip's size; the microphone is off, so that only the clip sounds.
    static void CacheClipScenes(const std::string& clip, int shownFirst) {
        CachePresentation(Utf8ToUtf16("<configuration cur=\"" + std::to_string(shownFirst) +
                                      "\"><placement name=\"Clip\"><item type=\"1\" item=\"" +
                                      clip +
                                      "\" pos=\"l:0|t:0|r:1|b:1\"/></placement>"
                                      "<placement name=\"Quiet\"/></configuration>"));
        CacheSetting(u"rwidth", kWidth);
        CacheSetting(u"rheight", kHeight);
        CacheSetting(u"CaptureMic", 0);
    }

    // The item at `position` of the program view's scene: its property `name`, "" when the
    // program refuses it.
    static std::string ItemProperty(int position, const std::string& name) {
        const ProgramResult read =
            Ctl({"item", "get", "videoitem:0:" + std::to_string(position), name});
        if (read.exitCode != 0) {
            return "";
        }
        std::string value = read.output;
        while (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    }

    // Real time for the program, its clients and ffmpeg on a busy machine.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

TEST_F(MediaFileProgramTest, ARecordingCarriesTheClipsPictureAndSoundAndIsSilentWithoutIt) {
    const std::string clip = MakeToneClip();
    ASSERT_FALSE(HasFailure());
    // Scene 1, shown first, shows nothing.
    CacheClipScenes(clip, 1);
    // The sources' sound goes through the audio engine.
    StartStudio({"p:experimental:audioengine=2"});
    ASSERT_EQ(Ctl({"set", "scene", "1"}).exitCode, 0);

    const std::string quiet = StartRecording("quiet.mp4");
    WaitRealTime(1.5);
    StopRecording("quiet.mp4");
    // The clip plays from its start when its scene is shown, after its recording started.
    const std::string withClip = StartRecording("clip-recording.mp4");
    ASSERT_EQ(Ctl({"set", "scene", "0"}).exitCode, 0);
    WaitRealTime(4.0);
    StopRecording("clip-recording.mp4");
    StopStudio();

    for (const std::string& recording : {withClip, quiet}) {
        const ProbedMedia media = ProbeMedia(recording);
        ASSERT_TRUE(media.readable) << recording << ": " << media.output;
        EXPECT_EQ(media.streams.size(), 2u) << media.output;
    }

    // The program lays its watermark over every output picture; the comparisons leave it out.
    const std::vector<Picture> empty =
        DecodePictures(quiet, PathOf("quiet.rgb"), kRecordedRate, kWidth, kHeight);
    ASSERT_FALSE(empty.empty());
    const Box watermark = WatermarkBox(empty.back());
    ASSERT_LT(watermark.Area(), kWidth * kHeight / 8);

    // Where the clip's time 0 lies in the recording, from its first recorded picture past its
    // first few (the first picture may stand a moment while the decoder gets going, and the
    // graph's clock runs meanwhile).
    const std::vector<Picture> clipPictures =
        DecodePictures(clip, PathOf("clip.rgb"), kClipRate, kWidth, kHeight);
    const std::vector<Picture> recorded =
        DecodePictures(withClip, PathOf("recording.rgb"), kRecordedRate, kWidth, kHeight);
    ASSERT_EQ(clipPictures.size(), static_cast<std::size_t>(kClipPictures));
    double clipStart = -1.0;
    for (std::size_t i = 0; i < recorded.size() && clipStart < 0.0; ++i) {
        const ClipMatch match = ClosestClipPicture(recorded[i], clipPictures, watermark);
        if (match.decibels > kSamePictureDecibels && match.index >= kSettledPicture) {
            clipStart = static_cast<double>(i) / kRecordedRate -
                        static_cast<double>(match.index) / kClipRate;
        }
    }
    ASSERT_GE(clipStart, 0.0) << "no picture of the clip among " << recorded.size();

    // One second into the clip the recording shows the clip's picture of that time (give or
    // take a picture or two on a busy machine; in a build that does not keep real time, some
    // picture of the clip), composed as the clip shows it.
    const std::size_t oneSecondIn =
        static_cast<std::size_t>(std::lround((clipStart + 1.05) * kRecordedRate));
    ASSERT_LT(oneSecondIn, recorded.size());
    const ClipMatch atOneSecond =
        ClosestClipPicture(recorded[oneSecondIn], clipPictures, watermark);
    EXPECT_GT(atOneSecond.decibels, kSamePictureDecibels);
    if (haldor::testing::kBuildKeepsRealTime) {
        EXPECT_NEAR(atOneSecond.index, kClipRate, 2);
    }
    // The pattern moves: the clip's picture half a clip away is clearly another one.
    EXPECT_LT(Psnr(recorded[oneSecondIn], clipPictures[kClipRate + kClipPictures / 2], watermark),
              atOneSecond.decibels - 3.0);

    // The clip's tone sounds through the recording at its level while the clip plays, in
    // tenths of a second from its start to near its end. A busy machine may leave a gap where
    // the sound came too late for the recording, so the level is taken where it sounds whole,
    // and most of the play must sound (where the build keeps real time).
    const std::vector<float> sound = DecodeSound(withClip, PathOf("recording.f32"));
    constexpr std::size_t kTenth = kAnalysisRate / 10;
    std::vector<double> levels;
    for (auto at = static_cast<std::size_t>((clipStart + 0.1) * kAnalysisRate);
         at + kTenth <= sound.size() && levels.size() < 27; at += kTenth) {
        levels.push_back(ToneAmplitude(sound.data() + at, kTenth, 440.0, kAnalysisRate));
    }
    ASSERT_EQ(levels.size(), 27u) << "the recording's sound ends early";
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted.back(), kClipToneLevel, kToneTolerance) << ::testing::PrintToString(levels);
    if (haldor::testing::kBuildKeepsRealTime) {
        EXPECT_GT(sorted[sorted.size() / 2], kClipToneLevel / 2)
            << ::testing::PrintToString(levels);
    }

    const std::vector<float> silence = DecodeSound(quiet, PathOf("quiet.f32"));
    ASSERT_GE(silence.size(), static_cast<std::size_t>(kAnalysisRate));
    EXPECT_LT(Peak(silence), kSilence);
}

// A presentation keeps each clip's run state: loaded at start-up, the clip saved playing plays
// from the load and loops at its end, while the one saved stopped waits to be started, showing
// its first picture.
TEST_F(MediaFileProgramTest, APresentationLoadedAtStartUpPlaysTheClipsItSavedPlayingInALoop) {
    const std::string clip = PathOf("second.mp4");
    const haldor::mediagraph::testing::ClipResult made =
        MakeClip({"-f", "lavfi", "-i", "testsrc2=s=160x90:r=10:d=1", "-c:v", "libx264", "-pix_fmt",
                  "yuv420p"},
                 clip);
    ASSERT_TRUE(made.made) << made.output;
    const std::string presentation = PathOf("clips.HPres");
    std::ofstream(presentation)
        << "<configuration cur=\"0\"><placement name=\"Clips\">"
           "<item type=\"1\" item=\"second.mp4\" OpWhenFinished=\"2\" LastRunState=\"1\" "
           "pos=\"l:0|t:0|r:0.5|b:1\"/>"
           "<item type=\"1\" item=\"second.mp4\" OpWhenFinished=\"2\" LastRunState=\"0\" "
           "pos=\"l:0.5|t:0|r:1|b:1\"/></placement></configuration>";
    StartStudio({"p:sceneconfig=" + presentation});
    // The clip has ten pictures: past twenty, it played round at least once.
    EXPECT_TRUE(haldor::testing::WaitUntil([] {
        return std::atoi(ItemProperty(0, "stats:frames").c_str()) > 20;
    })) << ItemProperty(0, "stats:frames");
    EXPECT_EQ(ItemProperty(0, "sync:state"), "running");
    EXPECT_EQ(ItemProperty(1, "sync:state"), "stopped");
    // Waiting, it shows its first picture and no more.
    EXPECT_TRUE(haldor::testing::WaitUntil([] {
        return std::atoi(ItemProperty(1, "stats:frames").c_str()) >= 1;
    })) << ItemProperty(1, "stats:frames");
    const std::string waiting = ItemProperty(1, "stats:frames");
    WaitRealTime(1.0);
    EXPECT_EQ(ItemProperty(1, "stats:frames"), waiting);
    StopStudio();
}

// ---- In the default audio mode ----

// The program in its default audio mode on a machine without a sound server: it plays a file's
// sound on the output of a private server of its own and hears it through that output's loopback.
class MediaFileDefaultSoundProgramTest : public MediaFileProgramTest {
protected:
    // The private server's output renders in long blocks until the program's loopback asks for
    // short ones: sound played before then reaches recordings too late.
    static constexpr double kOutputSettles = 2.5;

    haldor::environment::testing::ScopedVariable nowhere_{
        "PULSE_SERVER", "unix:" + (folder_.path() / "no-server-here").string()};
};

// A clip in the scene the program shows from its start, in a presentation that kept no run state
// for it, plays from the start: a recording and a saved replay show its moving pictures and carry
// its tone.
TEST_F(MediaFileDefaultSoundProgramTest,
       AClipShownFromTheStartIsSeenAndHeardInARecordingAndAReplay) {
    const std::string clip = MakeToneClip(20);
    ASSERT_FALSE(HasFailure());
    CacheClipScenes(clip, 0);
    StartStudio();
    WaitRealTime(kOutputSettles);

    const ProgramResult replay = Ctl({"replay", "start", "--seconds", "2", "--size",
                                      std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                      "--fps", std::to_string(kRecordedRate)});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    const std::string recording = StartRecording("recording.mp4");
    WaitRealTime(4.0);
    const std::string replayFile = PathOf("replay.mp4");
    const ProgramResult saved = Ctl({"replay", "save", replayFile});
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    StopRecording("recording.mp4");
    EXPECT_EQ(Ctl({"call", "stopstream", "replay"}).exitCode, 0);
    StopStudio();

    const std::vector<Picture> clipPictures =
        DecodePictures(clip, PathOf("clip.rgb"), kClipRate, kWidth, kHeight);
    ASSERT_EQ(clipPictures.size(), static_cast<std::size_t>(20 * kClipRate));
    // The watermark lies in the lower right quarter: the comparisons leave that quarter out.
    const Box watermark{kWidth / 2, kHeight / 2, kWidth, kHeight};
    for (const std::string& file : {recording, replayFile}) {
        SCOPED_TRACE(file);
        const std::vector<Picture> recorded =
            DecodePictures(file, file + ".rgb", kRecordedRate, kWidth, kHeight);
        // A picture past the first few, and the one a second later: pictures of the clip a second
        // apart (give or take a few on a busy machine; where the build does not keep real time,
        // later ones), not one picture standing.
        constexpr std::size_t kFirst = 3;
        ASSERT_GT(recorded.size(), kFirst + kRecordedRate);
        const ClipMatch first = ClosestClipPicture(recorded[kFirst], clipPictures, watermark);
        const ClipMatch later =
            ClosestClipPicture(recorded[kFirst + kRecordedRate], clipPictures, watermark);
        EXPECT_GT(first.decibels, kSamePictureDecibels);
        EXPECT_GT(later.decibels, kSamePictureDecibels);
        if (haldor::testing::kBuildKeepsRealTime) {
            EXPECT_NEAR(later.index - first.index, kClipRate, 3)
                << "clip pictures " << first.index << " and " << later.index;
        } else {
            EXPECT_GT(later.index, first.index) << "clip pictures " << first.index;
        }

        // The tone sounds at its level, in most tenths of a second (a busy machine may leave a
        // gap where the sound came too late; a build that does not keep real time, many).
        const std::vector<float> sound = DecodeSound(file, file + ".f32");
        constexpr std::size_t kTenth = kAnalysisRate / 10;
        std::vector<double> levels;
        for (std::size_t at = 0; at + kTenth <= sound.size(); at += kTenth) {
            levels.push_back(ToneAmplitude(sound.data() + at, kTenth, 440.0, kAnalysisRate));
        }
        ASSERT_GE(levels.size(), 15u) << "the sound ends early";
        std::vector<double> sorted = levels;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_NEAR(sorted.back(), kClipToneLevel, kToneTolerance)
            << ::testing::PrintToString(levels);
        if (haldor::testing::kBuildKeepsRealTime) {
            EXPECT_GT(sorted[sorted.size() / 2], kClipToneLevel / 2)
                << ::testing::PrintToString(levels);
        }
    }
}

}  // namespace
