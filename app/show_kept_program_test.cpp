// A user's show through the real program and haldorctl alone, as the README tells a newcomer to
// build it: sources added by name, one moved, a fade chosen, the scene switched and recorded, and
// all of it found again after a restart; and what a clip does at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/studio_program_test_support.h"
#include "engines/engine_support/media_clip_test_support.h"
#include "engines/engine_support/picture_analysis_test_support.h"
#include "platform/clock/real_time_build_test_support.h"
#include "platform/picture/picture_test_files.h"

// Named, as this file is compiled together with other tests that have names of their own.
namespace kept_show {
namespace {

using haldor::mediagraph::testing::ColourSequence;
using haldor::mediagraph::testing::DecodePictures;
using haldor::mediagraph::testing::MakeClip;
using haldor::mediagraph::testing::RgbPicture;
using haldor::testing::ProgramResult;

// The demonstration catalogue's camera and the colour of its test pattern (red, green, blue).
constexpr const char* kCamera = "Haldor Demo Camera";
const std::vector<int> kCameraColour = {0x20, 0x40, 0x80};
const std::vector<int> kRed = {255, 0, 0};
const std::vector<int> kGreen = {0, 128, 0};  // ffmpeg's "green"
const std::vector<int> kBlue = {0, 0, 255};
const std::vector<int> kBlack = {0, 0, 0};

bool Near(const std::vector<int>& colour, const std::vector<int>& wanted, int tolerance = 40) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(colour[i] - wanted[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

class ShowKeptProgramTest : public studio_testing::StudioProgramTest {
protected:
    void SetUp() override {
        StudioProgramTest::SetUp();
        InstallShippedTransitions();
    }

    // A clip of ffmpeg's colours, `secondsEach` each, in the test's folder: its path.
    std::string ColourClip(const std::string& name, const std::vector<std::string>& colours,
                           int secondsEach) const {
        std::vector<std::string> arguments = ColourSequence(colours, "160x90", secondsEach);
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
        const std::string path = PathOf(name);
        const haldor::mediagraph::testing::ClipResult made = MakeClip(arguments, path);
        EXPECT_TRUE(made.made) << made.output;
        return path;
    }

    // A 64 x 36 picture of one colour in the test's folder: its path.
    std::string SolidPicture(const std::string& name, BYTE blue, BYTE green, BYTE red) const {
        const std::vector<BYTE> png = picture_test_files::EncodePng(
            64, 36, picture_test_files::SolidPixels(64, 36, blue, green, red, 255), false);
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
        return PathOf(name);
    }

    // haldorctl with `arguments`, which must succeed: what it printed.
    static std::string Must(const std::vector<std::string>& arguments) {
        const ProgramResult result = Ctl(arguments);
        EXPECT_EQ(result.exitCode, 0)
            << arguments[0] << " " << arguments[1] << ": " << result.output;
        return result.output;
    }

    // What `haldorctl get KEY` or `item get ITEM NAME` prints, without its line end.
    static std::string Read(const std::vector<std::string>& arguments) {
        std::string value = Must(arguments);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
            value.pop_back();
        }
        return value;
    }

    haldor::testing::Watchdog watchdog_{std::chrono::minutes(4)};
};

// The colour at a fraction of a decoded recording's picture of 64 x 36.
std::vector<int> RecordedAt(const RgbPicture& picture, double fx, double fy) {
    const std::size_t pixel =
        (static_cast<std::size_t>(36 * fy) * 64 + static_cast<std::size_t>(64 * fx)) * 3;
    return {picture[pixel], picture[pixel + 1], picture[pixel + 2]};
}

// Where the three sources show in the program picture once the picture is moved: the clip in
// the top left quarter where it was added, the camera below it, the picture in the bottom right.
constexpr double kClipX = 0.25, kClipY = 0.25;
constexpr double kCameraX = 0.25, kCameraY = 0.6;
constexpr double kPictureX = 0.6, kPictureY = 0.6;

TEST_F(ShowKeptProgramTest, ANewcomersShowIsRecordedAndFoundAgainAfterARestart) {
    // A clip that ends on green, and a blue picture.
    const std::string clip = ColourClip("clip.mp4", {"red", "green"}, 1);
    const std::string picture = SolidPicture("picture.png", 255, 0, 0);
    ASSERT_NO_FATAL_FAILURE(StartStudio());
    Must({"set", "resolution", "640,360"});
    Must({"call", "addfile", clip});
    Must({"call", "addfile", picture});
    Must({"call", "addcamera", kCamera});
    // Items are numbered in the order they were added.
    ASSERT_EQ(Read({"item", "get", "videoitem:0:1", "prop:name"}), picture);
    Must({"item", "set", "videoitem:0:1", "prop:pos", "0.5,0.5,1,1"});
    Must({"set", "transitionid", "fade"});
    Must({"set", "transitiontime", "1000"});

    // Ten seconds of the show, switched to the empty second scene and back on the way.
    const std::string take = PathOf("take.mp4");
    Must({"record", take, "--size", "640x360"});
    WaitRealTime(2.0);
    Must({"set", "scene", "1"});
    WaitRealTime(3.0);
    Must({"set", "scene", "0"});
    WaitRealTime(5.0);
    Must({"call", "stopstream", "record"});

    const std::vector<RgbPicture> recorded = DecodePictures(take, PathOf("take.raw"), 10, 64, 36);
    ASSERT_GE(recorded.size(), 80u) << "a recording of about ten seconds at ten a second";
    const auto pictureShows = [](const RgbPicture& p) {
        return Near(RecordedAt(p, kPictureX, kPictureY), kBlue);
    };
    const auto sceneIsEmpty = [](const RgbPicture& p) {
        return Near(RecordedAt(p, kPictureX, kPictureY), kBlack, 24) &&
               Near(RecordedAt(p, kClipX, kClipY), kBlack, 24) &&
               Near(RecordedAt(p, kCameraX, kCameraY), kBlack, 24);
    };
    // The show, then the empty scene, then the show again; between them the fade.
    std::size_t at = 0;
    while (at < recorded.size() && !pictureShows(recorded[at])) {
        ++at;
    }
    ASSERT_LT(at, recorded.size()) << "the picture never shows";
    EXPECT_TRUE(Near(RecordedAt(recorded[at], kCameraX, kCameraY), kCameraColour))
        << "the camera beside it";
    const std::size_t shown = at;
    while (at < recorded.size() && !sceneIsEmpty(recorded[at])) {
        ++at;
    }
    ASSERT_LT(at, recorded.size()) << "the switch to the empty scene never shows";
    bool faded = false;
    for (std::size_t between = shown; between < at; ++between) {
        const std::vector<int> colour = RecordedAt(recorded[between], kPictureX, kPictureY);
        faded = faded || (colour[2] > 50 && colour[2] < 200 && colour[0] < 40);
    }
    EXPECT_TRUE(faded) << "the picture fades out rather than being cut";
    while (at < recorded.size() && !pictureShows(recorded[at])) {
        ++at;
    }
    ASSERT_LT(at, recorded.size()) << "the switch back never shows";
    // The clip has ended: it shows its last picture.
    EXPECT_TRUE(Near(RecordedAt(recorded.back(), kClipX, kClipY), kGreen));
    EXPECT_TRUE(Near(RecordedAt(recorded.back(), kCameraX, kCameraY), kCameraColour));

    // A plain restart: the show, the output size and the chosen transition come back; the
    // transition's time is not kept and is the default again.
    const std::string luma = "luma:" + (std::filesystem::path(HALDOR_SAMPLE_SHOW).parent_path() /
                                        "luma-left-to-right.mp4")
                                           .string();
    Must({"set", "transitionid", luma});
    // The other settings the program keeps, each changed from its default.
    const std::pair<const char*, const char*> kept[] = {
        {"frametime", "333333"},       {"speakersvol", "50"}, {"microphonevol", "70"},
        {"capturemic", "0"},           {"capturespk", "0"},   {"highlight", "0"},
        {"enableemptyscenehint", "0"},
    };
    for (const auto& [key, value] : kept) {
        Must({"set", key, value});
    }
    const std::string scenes = Read({"get", "scenecount"});
    StopStudio();
    ASSERT_NO_FATAL_FAILURE(StartStudio());
    for (const auto& [key, value] : kept) {
        EXPECT_EQ(Read({"get", key}), value) << key;
    }
    EXPECT_EQ(Read({"get", "scenecount"}), scenes);
    EXPECT_EQ(Read({"get", "resolution"}), "640,360");
    EXPECT_EQ(Read({"get", "transitionid"}), luma);
    EXPECT_EQ(Read({"get", "transitiontime"}), "300");
    EXPECT_EQ(Read({"item", "get", "videoitem:0:0", "prop:name"}), clip);
    EXPECT_EQ(Read({"item", "get", "videoitem:0:1", "prop:name"}), picture);
    EXPECT_EQ(Read({"item", "get", "videoitem:0:2", "prop:name"}), kCamera);
    EXPECT_EQ(Read({"item", "get", "videoitem:0:1", "prop:pos"}).substr(0, 32),
              "5.000000000e-01,5.000000000e-01,");
    const std::string png = PathOf("program.png");
    EXPECT_TRUE(GrabUntil(png, [](const ColourAt& colourAt) {
        return Near(colourAt(kClipX, kClipY), kGreen) &&
               Near(colourAt(kPictureX, kPictureY), kBlue) &&
               Near(colourAt(kCameraX, kCameraY), kCameraColour);
    })) << "the ended clip's last picture, the moved picture and the camera";
    StopStudio();
}

// What a clip does at its end, as its "prop:OpWhenFinished" says: 2 plays it again from the
// start, 1 goes back to its first picture and stops there, 3 goes back and hides it. Each clip
// fills a scene of its own.
TEST_F(ShowKeptProgramTest, AClipAtItsEndLoopsRewindsOrHidesAsItsChoiceSays) {
    // Sixty pictures: red for three seconds, then green.
    const std::string clip = ColourClip("clip.mp4", {"red", "green"}, 3);
    ASSERT_NO_FATAL_FAILURE(StartStudio());
    Must({"set", "resolution", "320,180"});
    struct Case {
        const char* choice;
        std::vector<int> atTheEnd;  // what shows once the clip has ended
        bool playsOn;
    };
    const Case cases[] = {
        {"2", kRed, true},
        {"1", kRed, false},
        {"3", kBlack, false},
    };
    const std::string png = PathOf("program.png");
    int scene = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("OpWhenFinished ") + c.choice);
        Must({"set", "scene", std::to_string(scene++)});
        Must({"call", "addfile", clip});
        Must({"item", "set", "videoitem:0:0", "prop:OpWhenFinished", c.choice});
        Must({"item", "set", "videoitem:0:0", "prop:pos", "0,0,1,1"});
        const auto frames = [] {
            return std::atoi(Read({"item", "get", "videoitem:0:0", "stats:frames"}).c_str());
        };
        const auto state = [] { return Read({"item", "get", "videoitem:0:0", "sync:state"}); };
        if (c.playsOn) {
            // Past its sixty pictures, it played round at least once, and plays on.
            EXPECT_TRUE(haldor::testing::WaitUntil([&] { return frames() > 60; })) << frames();
            EXPECT_EQ(state(), "running");
            continue;
        }
        EXPECT_TRUE(haldor::testing::WaitUntil([&] { return state() != "running"; }));
        EXPECT_TRUE(GrabUntil(png, [&](const ColourAt& colourAt) {
            return Near(colourAt(0.5, 0.5), c.atTheEnd);
        })) << "the clip's end";
        // Stopped, it stays so: its pictures are not counted on.
        const int stopped = frames();
        WaitRealTime(1.0);
        EXPECT_EQ(frames(), stopped);
    }
    StopStudio();
}

// A luma wipe shows the new scene where its clip has turned bright: half-way through a clip that
// turns white from the left, the new scene shows on the left and the old one still on the right.
TEST_F(ShowKeptProgramTest, ALumaWipeShowsTheNewSceneWhereItsClipHasTurnedBright) {
    const std::string mask = PathOf("wipe.mp4");
    const haldor::mediagraph::testing::ClipResult made =
        MakeClip({"-f", "lavfi", "-i",
                  "color=c=black:s=160x90:r=10:d=6,format=gray,geq=lum='if(lt(X/W,T/6),255,0)'",
                  "-c:v", "libx264", "-pix_fmt", "yuv420p"},
                 mask);
    ASSERT_TRUE(made.made) << made.output;
    const std::string oldScene = SolidPicture("old.png", 255, 0, 0);
    const std::string newScene = SolidPicture("new.png", 0, 0, 255);
    ASSERT_NO_FATAL_FAILURE(StartStudio());
    Must({"set", "resolution", "320,180"});
    for (const std::string& picture : {newScene, oldScene}) {
        Must({"set", "scene", picture == oldScene ? "0" : "1"});
        Must({"call", "addfile", picture});
        Must({"item", "set", "videoitem:0:0", "prop:pos", "0,0,1,1"});
    }
    const std::string png = PathOf("program.png");
    ASSERT_TRUE(GrabUntil(png, [](const ColourAt& at) { return Near(at(0.5, 0.5), kBlue); }));

    Must({"set", "transitionid", "luma:" + mask});
    Must({"set", "scene", "1"});
    // Where the build keeps real time: the wipe's clip plays as the transition runs. (Where it
    // does not, the clip may stand while the transition's time runs out; the wipe's steps are
    // checked picture by picture on the manual clock in the scenes' tests.)
    if (haldor::testing::kBuildKeepsRealTime) {
        EXPECT_TRUE(GrabUntil(png, [](const ColourAt& at) {
            return Near(at(0.1, 0.5), kRed) && Near(at(0.9, 0.5), kBlue);
        })) << "the new scene on the left, the old on the right";
    }
    EXPECT_TRUE(GrabUntil(png, [](const ColourAt& at) {
        return Near(at(0.1, 0.5), kRed) && Near(at(0.9, 0.5), kRed);
    })) << "the new scene alone once the clip has ended";
    StopStudio();
}

}  // namespace
}  // namespace kept_show
