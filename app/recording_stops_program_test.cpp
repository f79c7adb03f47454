// Recordings of the real program that end unplanned: the disk fills up, the folder is removed.
// An output that had to stop says so in words to the followers of its events, to the log and to
// a later call for it. The demo microphone adds no sound of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/engine_support/sound_analysis_test_support.h"

namespace {

using haldor::mediagraph::testing::DecodeSound;
using haldor::testing::ChildProcess;
using haldor::testing::ProgramResult;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kRate = 10;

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

// A disk that fills up: a small file system of the test's own, made in a mount namespace of the
// program's where mounting is allowed (as root); elsewhere a file size limit, which fails the
// writes the same way.
TEST_F(RecordingStopsProgramTest, AFullDiskStopsTheRecordingSayingSo) {
    const std::filesystem::path disk = folder_.path() / "disk";
    std::filesystem::create_directory(disk);
    const bool mounts =
        haldor::testing::RunProgram({"unshare", "--mount", "--propagation", "private", "mount",
                                     "-t", "tmpfs", "-o", "size=32k", "tmpfs", disk.string()})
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
                    "mount -t tmpfs -o size=32k tmpfs \"$0\" && shift && exec \"$@\"",
                    disk.string(),
                    "--"};
        words = "the disk is full: 0x80070070 (disk full)";
    } else {
        std::cout << "[ note ] this machine lets the test mount no file system: a file size "
                     "limit of 32 KiB fills the disk instead\n";
        launcher = {"sh", "-c", "trap '' XFSZ; exec prlimit --fsize=32768 -- \"$@\"", "--"};
        words = "the file reached the largest size it may have: 0x800700DF (file too large)";
    }
    StartStudio({}, launcher);
    // The follower switches scenes: the camera goes into the scene shown then.
    const std::unique_ptr<ChildProcess> events = FollowEvents();
    ShowTheCamera();
    const std::string file = (disk / "take.mp4").string();
    ASSERT_EQ(Record(file).exitCode, 0);
    std::string seen;
    ExpectStoppedSaying(*events, seen, file, words);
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
    std::filesystem::remove_all(takes);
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
