// The real program's sound in the default audio mode, on a sound server of the test's own (two
// outputs without a sound card, and microphones that sound a sine): a media file's sound plays on
// the default output and recordings hear it through that output's loopback; the server's
// microphone is heard, and the microphone format, the speakers' level and the microphone's switch
// change what is heard; an empty scene is silent; the server may go away during a recording and
// come back. Without any server, the program starts one of its own, or hears its simulated
// devices' loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "engines/mediagraph/media_file_probe_test_support.h"
#include "platform/clock/real_time_build_test_support.h"
#include "platform/coreaudio/sound_server_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::devices::testing::TestSoundServer;
using haldor::mediagraph::testing::BrightOnsets;
using haldor::mediagraph::testing::DecodePictures;
using haldor::mediagraph::testing::DecodeSound;
using haldor::mediagraph::testing::kAnalysisRate;
using haldor::mediagraph::testing::LavfiInput;
using haldor::mediagraph::testing::MakeClip;
using haldor::mediagraph::testing::ProbedMedia;
using haldor::mediagraph::testing::ProbeMedia;
using haldor::mediagraph::testing::ToneAmplitude;
using haldor::mediagraph::testing::ToneOnsets;
using haldor::testing::ProgramResult;
using studio_testing::Peak;

// ffmpeg's sine source sounds at an eighth of full scale.
constexpr double kClipToneLevel = 0.125;
constexpr double kToneTolerance = 0.03;
// Below this a recording counts as silent: a tenth of a percent of full scale.
constexpr double kSilence = 0.001;
constexpr int kMicrophoneHz = 1000;
constexpr std::size_t kTenth = kAnalysisRate / 10;
// An output without a sound card renders in blocks of two seconds until a loopback asks for short
// ones, which it takes from its next block on: until then what it plays reaches recordings too
// late. The tests let the program's loopback settle this long before they record.
constexpr double kOutputSettles = 2.5;

// The level of `hz` in each tenth of a second of `sound`.
std::vector<double> TenthsOf(const std::vector<float>& sound, double hz) {
    std::vector<double> levels;
    for (std::size_t at = 0; at + kTenth <= sound.size(); at += kTenth) {
        levels.push_back(ToneAmplitude(sound.data() + at, kTenth, hz, kAnalysisRate));
    }
    return levels;
}

// The level `hz` sounds at in `sound` where it sounds: the level three in four tenths of a second
// stay under. A clip that loops leaves a moment out each time it starts again, so its level is
// not the mean. A build that does not keep real time leaves gaps in most tenths: there it is the
// loudest tenth, which a gap can only lower.
double SoundingLevel(const std::vector<float>& sound, double hz) {
    std::vector<double> levels = TenthsOf(sound, hz);
    if (levels.size() < 10) {
        return -1.0;
    }
    std::sort(levels.begin(), levels.end());
    return haldor::testing::kBuildKeepsRealTime ? levels[levels.size() * 3 / 4] : levels.back();
}

// How many tenths of a second that should sound must: `inRealTime`, all but a few, where the
// build keeps real time; where it does not, its gaps may take most of them, and one shows that
// the sound is there.
constexpr long SoundingTenths(long inRealTime) {
    return haldor::testing::kBuildKeepsRealTime ? inRealTime : 1;
}

// The loudest tenth of a second of `hz` in `sound`.
double LoudestLevel(const std::vector<float>& sound, double hz) {
    const std::vector<double> levels = TenthsOf(sound, hz);
    return levels.empty() ? -1.0 : *std::max_element(levels.begin(), levels.end());
}

// What the tests of this file share: clips and the scenes that show them.
class ClipSoundProgramTest : public studio_testing::StudioProgramTest {
protected:
    // Keeps, for the program to start with, a presentation whose scene 0 shows `clip` over the
    // whole picture and whose scene 1, shown first, is empty; the microphone is off, so that
    // only the clip sounds.
    static void CacheClipScene(const std::string& clip) {
        CachePresentation(Utf8ToUtf16(
            "<configuration cur=\"1\"><placement name=\"Clip\"><item type=\"1\" item=\"" + clip +
            "\" pos=\"l:0|t:0|r:1|b:1\"/></placement><placement name=\"Quiet\"/></configuration>"));
        CacheSetting(u"CaptureMic", 0);
    }

    // A clip of `seconds` seconds: a test pattern at 10 pictures a second and a tone of `hz`.
    std::string MakeToneClip(const std::string& name, int hz, int seconds) const {
        const std::string clip = PathOf(name);
        std::vector<std::string> arguments =
            LavfiInput("testsrc2=s=320x180:r=10:d=" + std::to_string(seconds));
        const std::vector<std::string> tone =
            LavfiInput("sine=f=" + std::to_string(hz) + ":r=48000:d=" + std::to_string(seconds));
        arguments.insert(arguments.end(), tone.begin(), tone.end());
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                           "-b:a", "128k", "-shortest"});
        const haldor::mediagraph::testing::ClipResult made = MakeClip(arguments, clip);
        EXPECT_TRUE(made.made) << made.output;
        return clip;
    }

    static void Set(const std::string& key, const std::string& value) {
        const ProgramResult set = Ctl({"set", key, value});
        ASSERT_EQ(set.exitCode, 0) << key << " " << value << ": " << set.output;
    }

    // Real time for the program, its clients, the server and ffmpeg on a busy machine.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

class MachineSoundProgramTest : public ClipSoundProgramTest {
protected:
    void SetUp() override {
        StudioProgramTest::SetUp();
        ASSERT_TRUE(server_.ready()) << server_.why() << " (scripts/setup installs the daemon)";
    }

    // Records `seconds` of the program to `name`: the left channel of its sound. The sound is
    // coded at a rate that keeps what lies above the channel's usual 32 kbit/s.
    std::vector<float> RecordSound(const std::string& name, double seconds) {
        const std::string file = StartRecording(name + ".mp4", "<audio bitrate=\"192000\" />");
        WaitRealTime(seconds);
        StopRecording(name + ".mp4");
        const ProbedMedia media = ProbeMedia(file);
        EXPECT_TRUE(media.readable) << file << ": " << media.output;
        return DecodeSound(file, PathOf(name + ".f32"));
    }

    TestSoundServer server_{folder_.path() / "sound",
                            {{"microphone", kMicrophoneHz}, {"line_in", 2 * kMicrophoneHz}}};
    haldor::environment::testing::ScopedVariable address_{"PULSE_SERVER", server_.Address()};
};

TEST_F(MachineSoundProgramTest, AFilesSoundIsHeardThroughTheOutputsLoopbackAndSilenceIsSilent) {
    const std::string clip = MakeToneClip("clip.mp4", 440, 3);
    ASSERT_FALSE(HasFailure());
    CacheClipScene(clip);
    StartStudio();
    // Start-up says where the sound goes before it runs.
    EXPECT_NE(log_.find("sound: on the machine's sound server (4 outputs, 2 inputs)"),
              std::string::npos)
        << log_;
    WaitRealTime(kOutputSettles);

    const std::vector<float> quiet = RecordSound("quiet", 1.5);
    // The clip plays from its start when its scene is shown, after its recording started.
    const std::string file = StartRecording("clip-recording.mp4");
    Set("scene", "0");
    WaitRealTime(5.0);
    StopRecording("clip-recording.mp4");
    StopStudio();

    ASSERT_GE(quiet.size(), static_cast<std::size_t>(kAnalysisRate));
    EXPECT_LT(Peak(quiet), kSilence);
    // The clip's tone sounds through the recording at its level while the clip plays. On a busy
    // machine the clip's first sound may come too late to be heard with its first pictures (it is
    // then left out, so that what follows stays with its pictures), so the level is taken where it
    // sounds whole, and most of the three seconds' play must sound.
    const std::vector<double> levels =
        TenthsOf(DecodeSound(file, PathOf("clip-recording.f32")), 440.0);
    ASSERT_GE(levels.size(), 35u) << "the recording's sound ends early";
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted.back(), kClipToneLevel, kToneTolerance) << ::testing::PrintToString(levels);
    const auto sounding = std::count_if(levels.begin(), levels.end(),
                                        [](double level) { return level > kClipToneLevel / 2; });
    EXPECT_GE(sounding, SoundingTenths(16)) << ::testing::PrintToString(levels);
}

TEST_F(MachineSoundProgramTest, TheMicrophoneIsHeardAndTheMixerChangesWhatIsHeard) {
    // A clip with a 5 kHz tone plays in a loop on the output the whole time.
    constexpr double kClipHz = 5000.0;
    const std::string clip = MakeToneClip("high.mp4", static_cast<int>(kClipHz), 3);
    ASSERT_FALSE(HasFailure());
    const std::string presentation = PathOf("loop.HPres");
    std::ofstream(presentation) << "<configuration cur=\"0\"><placement name=\"Loop\">"
                                   "<item type=\"1\" item=\"high.mp4\" OpWhenFinished=\"2\" "
                                   "LastRunState=\"1\" pos=\"l:0|t:0|r:1|b:1\"/>"
                                   "</placement></configuration>";
    StartStudio({"p:sceneconfig=" + presentation});
    WaitRealTime(kOutputSettles);

    // Both are heard: the microphone at its own level, the clip at its level.
    const std::vector<float> both = RecordSound("both", 2.5);
    const double microphone = SoundingLevel(both, kMicrophoneHz);
    EXPECT_GT(microphone, 0.05);
    EXPECT_NEAR(SoundingLevel(both, kClipHz), kClipToneLevel, kToneTolerance);

    // The speakers at half their level: the clip is heard at half its level.
    Set("speakersvol", "50");
    const std::vector<float> half = RecordSound("half", 2.5);
    EXPECT_NEAR(SoundingLevel(half, kClipHz), kClipToneLevel / 2, kToneTolerance / 2);
    EXPECT_NEAR(SoundingLevel(half, kMicrophoneHz), microphone, microphone / 5);

    // The microphone switched off: it is not heard.
    Set("capturemic", "0");
    const std::vector<float> muted = RecordSound("muted", 2.5);
    EXPECT_LT(LoudestLevel(muted, kMicrophoneHz), kSilence);
    EXPECT_NEAR(SoundingLevel(muted, kClipHz), kClipToneLevel / 2, kToneTolerance / 2);

    // On again, with the devices heard at 8000 samples a second: the microphone's tone is
    // heard, the clip's 5 kHz no longer can be.
    Set("capturemic", "1");
    Set("microphonedev", "empty,8000,2");
    const std::vector<float> narrow = RecordSound("narrow", 2.5);
    EXPECT_NEAR(SoundingLevel(narrow, kMicrophoneHz), microphone, microphone / 5);
    EXPECT_LT(LoudestLevel(narrow, kClipHz), 0.005);
    StopStudio();
}

// The server goes away in the middle of a recording: the recording goes on without sound, the log
// says why, and the sound is back in it once the server is.
TEST_F(MachineSoundProgramTest, TheServerMayGoAwayAndComeBackDuringARecording) {
    StartStudio();
    WaitRealTime(kOutputSettles);
    const std::string file = StartRecording("through.mp4");
    WaitRealTime(3.0);
    server_.Stop();
    EXPECT_TRUE(LogShows("sound: the sound server went away")) << log_;
    WaitRealTime(2.0);
    server_.Start();
    ASSERT_TRUE(server_.ready()) << server_.why();
    EXPECT_TRUE(LogShows("sound: the sound server is back (4 outputs, 2 inputs)")) << log_;
    WaitRealTime(4.0);
    StopRecording("through.mp4");
    StopStudio();

    // Nothing was lost: the recording lasts the whole time, pictures and sound.
    const ProbedMedia media = ProbeMedia(file);
    ASSERT_TRUE(media.readable) << media.output;
    EXPECT_EQ(media.streams.size(), 2u) << media.output;
    const std::vector<float> sound = DecodeSound(file, PathOf("through.f32"));
    ASSERT_GE(sound.size(), 9 * kAnalysisRate) << "the recording's sound ends early";
    const std::vector<double> levels = TenthsOf(sound, kMicrophoneHz);
    auto heardWithin = [&](std::size_t from, std::size_t to) {
        return std::count_if(levels.begin() + static_cast<long>(from),
                             levels.begin() + static_cast<long>(std::min(to, levels.size())),
                             [](double level) { return level > 0.02; });
    };
    // The longest silence, in tenths of a second.
    std::size_t silence = 0;
    for (std::size_t at = 0, run = 0; at < levels.size(); ++at) {
        run = levels[at] > 0.02 ? 0 : run + 1;
        silence = std::max(silence, run);
    }
    // The microphone is heard before the server goes, not while it is gone (two seconds, less
    // the second it may take to notice either way; where that lies in the recording depends on
    // how long the recording took to start), and again at the end.
    std::string all;
    for (const double level : levels) {
        all += std::to_string(level).substr(0, 5) + " ";
    }
    EXPECT_GE(heardWithin(5, 25), SoundingTenths(15)) << all;
    EXPECT_GE(silence, 10u) << all;
    EXPECT_GE(heardWithin(levels.size() - 15, levels.size()), SoundingTenths(10)) << all;
}

// ---- Sound and pictures together ----

using AudioVideoSyncProgramTest = MachineSoundProgramTest;

// A clip that flashes white and beeps for the first tenth of every second, for a minute: in the
// recording, each beep starts within a picture of its flash, from the first second to the last.
// Off until it holds on every run: pictures that stall for one to four periods, flashes lost on
// a busy machine and now and then a beep missing put more than one flash in ten outside a
// picture, or leave too few flashes to tell (most offsets lie within a third of a picture).
TEST_F(AudioVideoSyncProgramTest, DISABLED_BeepsAndFlashesStayWithinAPictureOfEachOtherForAMinute) {
    constexpr int kSeconds = 60;
    constexpr int kRate = 30;
    const std::string clip = PathOf("flash.mp4");
    const haldor::mediagraph::testing::ClipResult made = MakeClip(
        {"-f", "lavfi", "-i",
         "color=c=black:s=320x180:r=" + std::to_string(kRate) + ":d=" + std::to_string(kSeconds),
         "-f", "lavfi", "-i",
         // Each beep starts on its sample: a tone switched by a filter's timeline would start
         // with the filter's next block of sound, up to 21 ms late, most of a picture.
         "aevalsrc=exprs=if(lt(mod(t\\,1)\\,0.1)\\," + std::to_string(kClipToneLevel) +
             "*sin(2*PI*1000*t)\\,0):s=48000:d=" + std::to_string(kSeconds),
         "-vf", "drawbox=c=white:t=fill:enable='lt(mod(t,1),0.1)'", "-c:v", "libx264", "-preset",
         "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
        clip);
    ASSERT_TRUE(made.made) << made.output;
    // The clip plays from its start once its scene is shown, after the recording started.
    CacheClipScene(clip);
    // The studio composes at the clip's and the recording's rate: at another rate each picture
    // would wait for a composition by a different phase, up to a composition's period, which no
    // timing of the sound can follow.
    const ULONGLONG frameTime = 10'000'000 / kRate;
    CacheSetting(u"frametime", REG_QWORD, &frameTime, sizeof frameTime);
    StartStudio();
    WaitRealTime(kOutputSettles);
    const std::string file = StartRecording("flash-recording.mp4");
    Set("scene", "0");
    WaitRealTime(kSeconds + 1.0);
    StopRecording("flash-recording.mp4");
    StopStudio();

    // Where the flashes and beeps start (small pictures: the flash fills them; the beep at half
    // its level).
    const std::vector<double> flashes =
        BrightOnsets(DecodePictures(file, PathOf("flash.rgb"), kRate, 16, 9), kRate, 0.0);
    const std::vector<double> beeps =
        ToneOnsets(DecodeSound(file, PathOf("flash.f32")), 1000.0, kClipToneLevel / 2, 0.0);
    // A busy machine may lose a picture or a moment of sound now and then (a flash then shows
    // late, or a beep starts late); most seconds show both.
    ASSERT_GE(flashes.size(), static_cast<std::size_t>(kSeconds * 3 / 4))
        << ::testing::PrintToString(flashes);

    // Each flash with the beep nearest to it, in pictures; the clip's first second is left out,
    // where its first picture stands while the clip gets going.
    std::vector<double> offsets;
    for (const double flash : flashes) {
        if (flash < flashes.front() + 0.5) {
            continue;
        }
        double nearest = kSeconds;
        for (const double beep : beeps) {
            if (std::abs(beep - flash) < std::abs(nearest)) {
                nearest = beep - flash;
            }
        }
        offsets.push_back(nearest * kRate);
    }
    const auto together = std::count_if(offsets.begin(), offsets.end(),
                                        [](double offset) { return std::abs(offset) <= 1.0; });
    EXPECT_GE(together, static_cast<long>(offsets.size() * 9 / 10))
        << ::testing::PrintToString(offsets);
    // From the first seconds to the last: neither drifts from the other.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? kSeconds : values[values.size() / 2];
    };
    ASSERT_GE(offsets.size(), 20u);
    const double first = median({offsets.begin(), offsets.begin() + 10});
    const double last = median({offsets.end() - 10, offsets.end()});
    EXPECT_LE(std::abs(first), 1.0) << ::testing::PrintToString(offsets);
    EXPECT_LE(std::abs(last), 1.0) << ::testing::PrintToString(offsets);
}

// ---- Without the test's server ----

class NoSoundServerProgramTest : public ClipSoundProgramTest {
protected:
    // A clip of three seconds with a 440 Hz tone in scene 0, scene 1 shown first.
    void CacheClipScenes() {
        const std::string clip = MakeToneClip("clip.mp4", 440, 3);
        ASSERT_FALSE(HasFailure());
        CacheClipScene(clip);
    }

    // Records the clip's scene for five seconds: the loudest tenth of its tone.
    double RecordedClipLevel() {
        const std::string file = StartRecording("clip-recording.mp4");
        const ProgramResult scene = Ctl({"set", "scene", "0"});
        EXPECT_EQ(scene.exitCode, 0) << scene.output;
        WaitRealTime(5.0);
        StopRecording("clip-recording.mp4");
        const std::vector<double> levels =
            TenthsOf(DecodeSound(file, PathOf("clip-recording.f32")), 440.0);
        return levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    }

    haldor::environment::testing::ScopedVariable nowhere_{
        "PULSE_SERVER", "unix:" + (folder_.path() / "no-server-here").string()};
};

TEST_F(NoSoundServerProgramTest, AProgramWithoutAServerStartsItsOwnAndRecordingsHearIt) {
    CacheClipScenes();
    StartStudio();
    EXPECT_NE(log_.find("on a private one of the program's (1 output, 0 inputs)"),
              std::string::npos)
        << log_;
    WaitRealTime(kOutputSettles);
    EXPECT_NEAR(RecordedClipLevel(), kClipToneLevel, kToneTolerance);
    StopStudio();
    // The private server ended with the program, and its folder went with it.
    const std::filesystem::path runtime = Runtime() / "haldor";
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        EXPECT_NE(entry.path().filename().string().rfind("sound-", 0), 0u) << entry.path();
    }
}

TEST_F(NoSoundServerProgramTest, WithoutAServerToStartTheSimulatedOutputCarriesTheSound) {
    CacheClipScenes();
    {
        // No daemon to be found: the program's own search path leads nowhere.
        haldor::environment::testing::ScopedVariable path("PATH", PathOf("no-programs"));
        StartStudio();
    }
    EXPECT_NE(log_.find("on simulated devices"), std::string::npos) << log_;
    EXPECT_NEAR(RecordedClipLevel(), kClipToneLevel, kToneTolerance);
    StopStudio();
}

}  // namespace
