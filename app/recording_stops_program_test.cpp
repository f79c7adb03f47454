// Recordings of the real program that end unplanned: the disk fills up, the program is killed,
// the power goes, the folder is removed. What was written plays up to its last second or so, its
// pictures and sound together (each recording is decoded), and an output that had to stop says
// so in words to the followers of its events, to the log and to a later call for it. The demo
// microphone adds no sound of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"
#include "platform/clock/real_time_build_test_support.h"
#include "platform/text/convert.h"

namespace {

using haldor::mediagraph::testing::BrightOnsets;
using haldor::mediagraph::testing::DecodePictures;
using haldor::mediagraph::testing::DecodeSound;
using haldor::mediagraph::testing::kAnalysisRate;
using haldor::mediagraph::testing::LavfiInput;
using haldor::mediagraph::testing::MakeClip;
using haldor::mediagraph::testing::ToneOnsets;
using haldor::testing::ChildProcess;
using haldor::testing::ProgramResult;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kRate = 10;
// The clip whose flashes and beeps show whether pictures and sound stay together: it flashes
// white and beeps (ffmpeg's sine, an eighth of full scale) for the first tenth of every second.
constexpr int kClipSeconds = 12;
constexpr double kBeepLevel = 0.125 / 2;
// The recordings that are cut short: 30 pictures a second, so that one picture is the least
// offset that can be told.
constexpr int kSyncRate = 30;
// The size of the disk that fills up, as mount and prlimit read it: some seconds of the clip.
const std::string kDiskSize = "32768";

// The offsets (seconds) of the recording's beeps from its flashes, each flash with the beep
// nearest to it, the first second of the clip left out (its first picture may stand a moment
// while the clip gets going), as far as the sound goes; none when ffmpeg reads neither pictures
// nor sound.
std::vector<double> BeepOffsets(const std::string& recording, const std::string& scratch) {
    const std::vector<double> flashes =
        BrightOnsets(DecodePictures(recording, scratch + ".rgb", kSyncRate, 16, 9), kSyncRate, 0.0);
    const std::vector<float> sound = DecodeSound(recording, scratch + ".f32");
    const std::vector<double> beeps = ToneOnsets(sound, 1000.0, kBeepLevel, 0.0);
    // A fragment holds its pictures before its sound: a cut within the last one may leave its
    // pictures without their sound.
    const double soundEnds = static_cast<double>(sound.size()) / kAnalysisRate;
    std::vector<double> offsets;
    for (const double flash : flashes) {
        if (flash < flashes.front() + 0.5 || flash > soundEnds - 0.2 || beeps.empty()) {
            continue;
        }
        double nearest = beeps.front() - flash;
        for (const double beep : beeps) {
            nearest = std::abs(beep - flash) < std::abs(nearest) ? beep - flash : nearest;
        }
        offsets.push_back(nearest);
    }
    return offsets;
}

// How long a recording plays: the shorter of its pictures and its sound, in seconds; 0 when
// ffmpeg reads neither.
double PlayedSeconds(const std::string& recording, const std::string& scratch) {
    const double pictures =
        static_cast<double>(DecodePictures(recording, scratch + ".rgb", kSyncRate, 16, 9).size()) /
        kSyncRate;
    const double sound =
        static_cast<double>(DecodeSound(recording, scratch + ".f32").size()) / kAnalysisRate;
    return std::min(pictures, sound);
}

// What is left of a recording of the clip plays its pictures and sound: at least `leastFlashes`
// flashes after the first, each with its beep near it. (How far apart the program's own
// pictures and sound may lie varies with the machine's load by some pictures; the writer's part
// in it is checked to the picture and the millisecond, with the engine's manual clock, in the
// media graph's tests.) A build that does not keep real time loses pictures and sound to its
// slowness: a flash may be missing, or find no beep of its own and lie nearest to the next
// second's; there one flash with its beep near it shows that they were written together. The
// offsets found, for a caller to compare.
std::vector<double> ExpectPlays(const std::string& recording, const std::string& scratch,
                                std::size_t leastFlashes) {
    constexpr double kNear = 0.25;
    const std::vector<double> offsets = BeepOffsets(recording, scratch);
    if (!haldor::testing::kBuildKeepsRealTime) {
        EXPECT_TRUE(std::any_of(offsets.begin(), offsets.end(),
                                [](double offset) { return std::abs(offset) < kNear; }))
            << recording << ": " << ::testing::PrintToString(offsets);
        return offsets;
    }
    EXPECT_GE(offsets.size(), leastFlashes) << recording;
    for (const double offset : offsets) {
        EXPECT_LT(std::abs(offset), kNear)
            << recording << ": " << ::testing::PrintToString(offsets);
    }
    return offsets;
}

class RecordingStopsProgramTest : public studio_testing::StudioProgramTest {
protected:
    // The program view shows the demo camera over the whole picture, at the recordings' size.
    void ShowTheCamera() {
        ASSERT_EQ(Ctl({"set", "resolution", std::to_string(kWidth) + "," + std::to_string(kHeight)})
                      .exitCode,
                  0);
        ASSERT_EQ(Ctl({"call", "addcamera", "Haldor Demo Camera"}).exitCode, 0);
        ASSERT_EQ(Ctl({"item", "set", "videoitem:0:0", "prop:pos", "0,0,1,1"}).exitCode, 0);
    }

    static ProgramResult Record(const std::string& file) {
        return Ctl({"record", file, "--size",
                    std::to_string(kWidth) + "x" + std::to_string(kHeight), "--fps",
                    std::to_string(kRate)});
    }

    // Starts the program with a presentation whose scene 1, shown first, is empty and whose
    // scene 0 plays the flashing and beeping clip over the whole picture; only the clip sounds.
    void StartStudioWithTheClip(const std::vector<std::string>& launcher = {}) {
        const std::string clip = PathOf("flash.mp4");
        std::vector<std::string> arguments =
            LavfiInput("color=c=black:s=320x180:r=30:d=" + std::to_string(kClipSeconds));
        const std::vector<std::string> tone =
            LavfiInput("sine=f=1000:r=48000:d=" + std::to_string(kClipSeconds));
        arguments.insert(arguments.end(), tone.begin(), tone.end());
        arguments.insert(
            arguments.end(),
            {"-vf", "drawbox=c=white:t=fill:enable='lt(mod(t,1),0.1)'", "-af",
             "volume=0:enable='gte(mod(t,1),0.1)'", "-c:v", "libx264", "-preset", "ultrafast", "-g",
             "30", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        const haldor::mediagraph::testing::ClipResult made = MakeClip(arguments, clip);
        ASSERT_TRUE(made.made) << made.output;
        CachePresentation(Utf8ToUtf16(
            "<configuration cur=\"1\"><placement name=\"Clip\"><item type=\"1\" item=\"" + clip +
            "\" pos=\"l:0|t:0|r:1|b:1\"/></placement><placement name=\"Quiet\"/>"
            "</configuration>"));
        CacheSetting(u"rwidth", kWidth);
        CacheSetting(u"rheight", kHeight);
        CacheSetting(u"CaptureMic", 0);
        // The sources' sound goes through the audio engine.
        StartStudio({"p:experimental:audioengine=2"}, launcher);
    }

    // Records the program at 30 pictures a second while the clip plays from its start.
    static void RecordTheClip(const std::string& file) {
        ASSERT_EQ(
            Ctl({"record", file, "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                 "--fps", std::to_string(kSyncRate)})
                .exitCode,
            0);
        ASSERT_EQ(Ctl({"set", "scene", "0"}).exitCode, 0);
    }

    // Waits until `seconds` of real time passed and the file has grown meanwhile.
    static void RecordFor(const std::string& file, double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        EXPECT_TRUE(haldor::testing::WaitUntil([&] {
            std::error_code error;
            return std::filesystem::file_size(file, error) > 4096 && !error;
        })) << file;
    }

    // How an output that stopped by itself is told: its event in words, its log line, and what
    // a later call for it answers.
    void ExpectStoppedSaying(ChildProcess& events, std::string& seen, const std::string& target,
                             const std::string& words) {
        EXPECT_TRUE(EventFollows(events, "OnEvent streaming:stopped:record \"" + words, seen))
            << seen;
        // The log reaches the terminal in pieces of 128 characters.
        EXPECT_TRUE(LogShows(("Output record (" + target + "): stopped, " + words).substr(0, 100)))
            << log_;
        const ProgramResult drops = Ctl({"get", "streamdrops:record"});
        EXPECT_EQ(drops.exitCode, 1) << drops.output;
        EXPECT_NE(drops.output.find("haldorctl: why: the output record stopped at "),
                  std::string::npos)
            << drops.output;
        EXPECT_NE(drops.output.find(words), std::string::npos) << drops.output;
    }

    // The program encodes in real time while the test waits on it.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

TEST_F(RecordingStopsProgramTest, AKilledProgramLeavesARecordingThatPlays) {
    StartStudioWithTheClip();
    const std::string file = PathOf("take.mp4");
    RecordTheClip(file);
    RecordFor(file, 5.0);
    studio_->Kill();
    // Five seconds recorded; what the last fragment held may be lost.
    ExpectPlays(file, PathOf("take"), 2);
}

// Where a power cut about `part` of the way through `bytes`, a recording in fragments, leaves
// it: a few bytes into a fragment's media data. The writer writes each fragment's index in one
// write with the start of its data, and makes what it wrote durable between writes, so the disk
// keeps whole indexes unless the cut stops the kernel within one write. A file cut within an
// index is refused whole by the readers of today; a full disk's such cut the writer removes (the
// media graph's tests fill the disk at many places).
std::size_t PowerCutAbout(const std::string& bytes, double part) {
    const auto about = static_cast<std::size_t>(static_cast<double>(bytes.size()) * part);
    // The file's top-level boxes, each a 32-bit big-endian size and a four-letter type.
    std::size_t offset = 0;
    while (offset + 8 <= bytes.size()) {
        std::size_t size = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            size = size << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
        }
        if (size < 8 || size > bytes.size() - offset) {
            break;
        }
        if (offset + size > about && bytes.compare(offset + 4, 4, "mdat") == 0 && size > 200) {
            return std::max(about, offset + 100);
        }
        offset += size;
    }
    return about;
}

// A power cut leaves the file as far as the disk kept it: it plays up to there. (The writer
// makes what it wrote durable every second; here the cut is taken at a few places of a
// finished recording.)
TEST_F(RecordingStopsProgramTest, ARecordingCutShortAnywherePlaysAsItWasUpToTheCut) {
    StartStudioWithTheClip();
    const std::string file = PathOf("take.mp4");
    RecordTheClip(file);
    RecordFor(file, 7.0);
    ASSERT_EQ(Ctl({"call", "stopstream", "record"}).exitCode, 0);
    StopStudio();
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 16384u);
    // A cut plays up to about where it lies, each flash and beep before it where it was in the
    // whole recording.
    const std::vector<double> whole = ExpectPlays(file, PathOf("whole"), 4);
    const double seconds = PlayedSeconds(file, PathOf("whole"));
    for (const double part : {0.5, 0.8}) {
        SCOPED_TRACE(part);
        const std::string cut = PathOf("cut.mp4");
        const std::size_t length = PowerCutAbout(bytes, part);
        std::ofstream(cut, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(length));
        // What the last fragment held may be lost, and bytes are not spread evenly in time.
        EXPECT_GT(PlayedSeconds(cut, PathOf("cut")), seconds * part - 2.0)
            << length << " of " << bytes.size() << " bytes, " << seconds << " s";
        const std::vector<double> offsets = BeepOffsets(cut, PathOf("cut"));
        ASSERT_LE(offsets.size(), whole.size());
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_NEAR(offsets[i], whole[i], 0.002) << "flash " << i;
        }
    }
}

// A disk that fills up (a few seconds of the clip): a small file system of the test's own, made in
// a mount namespace of the program's where mounting is allowed (as root); elsewhere a file size
// limit, which fails the writes the same way.
// The disk may fill up anywhere in a fragment: what the file holds plays whatever the cut.
TEST_F(RecordingStopsProgramTest, AFullDiskStopsTheRecordingSayingSoAndWhatItHeldPlays) {
    const std::filesystem::path disk = folder_.path() / "disk";
    std::filesystem::create_directory(disk);
    const bool mounts = haldor::testing::RunProgram({"unshare", "--mount", "--propagation",
                                                     "private", "mount", "-t", "tmpfs", "-o",
                                                     "size=" + kDiskSize, "tmpfs", disk.string()})
                            .exitCode == 0;
    std::vector<std::string> launcher;
    std::string words;
    if (mounts) {
        launcher = {"unshare",
                    "--mount",
                    "--propagation",
                    "private",
                    "sh",
                    "-c",
                    "mount -t tmpfs -o size=" + kDiskSize + " tmpfs \"$0\" && shift && exec \"$@\"",
                    disk.string(),
                    "--"};
        words = "the disk is full: 0x80070070 (disk full)";
    } else {
        std::cout << "[ note ] this machine lets the test mount no file system: a file size "
                     "limit fills the disk instead\n";
        launcher = {"sh", "-c", "trap '' XFSZ; exec prlimit --fsize=" + kDiskSize + " -- \"$@\"",
                    "--"};
        words = "the file reached the largest size it may have: 0x800700DF (file too large)";
    }
    StartStudioWithTheClip(launcher);
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    const std::string file = (disk / "take.mp4").string();
    RecordTheClip(file);
    std::string seen;
    ExpectStoppedSaying(*events, seen, file, words);
    // The file system is the program's: the test reads it through the program's root.
    const std::string visible =
        mounts ? "/proc/" + std::to_string(studio_->pid()) + "/root" + file : file;
    ExpectPlays(visible, PathOf("full"), 2);
    events->Kill();
    StopStudio();
}

TEST_F(RecordingStopsProgramTest, ARemovedFolderStopsTheRecordingSayingSo) {
    StartStudio();
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    ShowTheCamera();
    const std::filesystem::path takes = folder_.path() / "takes";
    std::filesystem::create_directory(takes);
    const std::string file = (takes / "take.mp4").string();
    ASSERT_EQ(Record(file).exitCode, 0);
    RecordFor(file, 1.0);
    // The folder goes in one step: removed file by file, the program may look between the file
    // and its folder and rightly find only the file gone.
    const std::filesystem::path gone = folder_.path() / "gone";
    std::filesystem::rename(takes, gone);
    std::filesystem::remove_all(gone);
    std::string seen;
    ExpectStoppedSaying(*events, seen, file,
                        "the recording's folder was removed: 0x80070003 (path not found)");
    events->Kill();
    StopStudio();
}

// Nothing sounds in the studio as it starts: a recording of it is silent, the demo microphone's
// included.
TEST_F(RecordingStopsProgramTest, TheDemoMicrophoneAddsNoSound) {
    StartStudio();
    const std::string file = PathOf("quiet.mp4");
    ASSERT_EQ(Record(file).exitCode, 0);
    RecordFor(file, 2.0);
    ASSERT_EQ(Ctl({"call", "stopstream", "record"}).exitCode, 0);
    const std::vector<float> sound = DecodeSound(file, PathOf("quiet.f32"));
    ASSERT_GE(sound.size(), static_cast<std::size_t>(haldor::mediagraph::testing::kAnalysisRate));
    float peak = 0;
    for (const float sample : sound) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_LT(peak, 0.001f);
    StopStudio();
}

}  // namespace
