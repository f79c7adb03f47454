// The kind-specific source names against the real program: a cached scene of a picture, a media
// file, a region of the desktop, the demonstration camera and capture card, read and changed
// through their items with the real command-line client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/studio_program_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::ProgramResult;

// How often a test looks again for what the running program is still getting to, a moment
// apart.
constexpr int kTries = 50;
constexpr std::chrono::milliseconds kPause{200};

class SourcePropertiesProgramTest : public studio_testing::StudioProgramTest {
protected:
    // The demonstration catalogue's devices: a camera with camera and picture controls, and a
    // capture card with one crossbar.
    static constexpr const char* kCamera =
        "@device:pnp:\\\\?\\usb#vid_1d6b&amp;pid_0102&amp;mi_00#7&amp;1a2b3c4d&amp;0&amp;0000#"
        "{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    static constexpr const char* kCard =
        "@device:pnp:\\\\?\\pci#ven_1af2&amp;dev_a001&amp;subsys_a0011af2&amp;rev_00#4&amp;"
        "2f3b1c5&amp;0&amp;00e0#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\{9b365890-165f-11d0-"
        "a195-0020afd156e4}";

    // A 40 x 20 picture, red above and green below: turned a quarter, its halves lie side by
    // side. Items: 0 the picture (left half), 1 the clip, 2 the desktop region, 3 the camera,
    // 4 the capture card.
    void CacheScene() {
        std::vector<BYTE> pixels;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool top = y < 10;
                pixels.insert(pixels.end(), {0, static_cast<BYTE>(top ? 0 : 255),
                                             static_cast<BYTE>(top ? 255 : 0), 255});
            }
        }
        const std::filesystem::path picture = folder_.path() / "halves.png";
        const std::vector<BYTE> png = picture_test_files::EncodePng(40, 20, pixels, false);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        // Long enough (1,000 s) that the clip never reaches its end, which stops its group,
        // however slowly a busy machine runs the test.
        const std::filesystem::path clip = folder_.path() / "clip.mp4";
        std::ofstream(clip) << R"({ "streams": [ { "video": { "subtype": "H264", "width": 320,
            "height": 180, "frameTime": 400000 } } ], "duration": 10000000000 })";
        CachePresentation(Utf8ToUtf16(
            "<configuration cur=\"0\"><placement name=\"Studio\">"
            "<item type=\"4\" item=\"" +
            picture.string() +
            "\" pos=\"l:0|t:0|r:0.5|b:1\"/>"
            "<item type=\"1\" item=\"" +
            clip.string() +
            "\" pos=\"l:0.5|t:0|r:0.75|b:0.5\"/>"
            "<item type=\"5\" item=\"&lt;screen left=&quot;1800&quot; top=&quot;1000&quot; "
            "width=&quot;100&quot; height=&quot;60&quot; /&gt;\" pos=\"l:0.75|t:0|r:1|b:0.5\"/>"
            "<item type=\"2\" item=\"" +
            std::string(kCamera) +
            "\" pos=\"l:0.5|t:0.5|r:0.75|b:1\"/>"
            "<item type=\"2\" item=\"" +
            std::string(kCard) +
            "\" pos=\"l:0.75|t:0.5|r:1|b:1\"/>"
            "</placement></configuration>"));
    }

    static std::string Read(const char* path, const char* name) {
        const ProgramResult result = Ctl({"item", "get", path, name});
        EXPECT_EQ(result.exitCode, 0) << path << " " << name << ": " << result.output;
        return result.output;
    }
    static void Write(const char* path, const char* name, const char* value) {
        const ProgramResult result = Ctl({"item", "set", path, name, value});
        EXPECT_EQ(result.exitCode, 0) << path << " " << name << ": " << result.output;
    }
    // Reads the name again, a moment apart, until `wanted` holds for the answer.
    static bool ReadUntil(const char* path, const char* name,
                          const std::function<bool(const std::string&)>& wanted) {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const ProgramResult result = Ctl({"item", "get", path, name});
            if (result.exitCode == 0 && wanted(result.output)) {
                return true;
            }
            std::this_thread::sleep_for(kPause);
        }
        return false;
    }

    // Grabs the program picture, a moment apart, until `wanted` holds for it.
    bool GrabUntil(const std::function<bool(const ColourAt&)>& wanted) const {
        return StudioProgramTest::GrabUntil(PathOf("program.png"), wanted);
    }
    static bool Near(const std::vector<int>& a, const std::vector<int>& b) {
        return std::abs(a[0] - b[0]) <= 16 && std::abs(a[1] - b[1]) <= 16 &&
               std::abs(a[2] - b[2]) <= 16;
    }

    // The program and a few dozen client processes: on a busy machine that takes a while.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

TEST_F(SourcePropertiesProgramTest, KindSpecificNamesDriveTheRunningSources) {
    CacheScene();
    StartStudio();
    ASSERT_EQ(Ctl({"set", "scene", "0"}).exitCode, 0);

    // The screen source keeps the capture method it is given.
    Write("videoitem:0:2", "prop:ScrCapMethod", "2");
    EXPECT_EQ(Read("videoitem:0:2", "prop:ScrCapMethod"), "2\n");
    // Its render object counts the frames it captured.
    std::string first;
    ASSERT_TRUE(ReadUntil("videoitem:0:2", "stats:frames", [&first](const std::string& frames) {
        first = frames;
        return std::atoll(frames.c_str()) > 0;
    }));
    // Each read is measured against the one before it: the new capture method restarts the
    // source, whose new render object may count from 0 after the first read saw the old one's.
    std::string previous = first;
    EXPECT_TRUE(ReadUntil("videoitem:0:2", "stats:frames",
                          [&previous](const std::string& frames) {
                              const bool grew =
                                  std::atoll(frames.c_str()) > std::atoll(previous.c_str());
                              previous = frames;
                              return grew;
                          }))
        << "stuck at " << previous;

    // The picture stands upright, then turns a quarter: its halves lie side by side.
    const std::vector<int> red{255, 0, 0}, green{0, 255, 0};
    // Upright, the picture keeps its shape in the middle of the item's place.
    EXPECT_TRUE(GrabUntil([&](const ColourAt& at) {
        return Near(at(0.25, 0.4), red) && Near(at(0.25, 0.6), green);
    }));
    Write("videoitem:0:0", "prop:or_enable", "1");
    Write("videoitem:0:0", "prop:or_angle", "90");
    EXPECT_EQ(Read("videoitem:0:0", "prop:or_angle"), "90\n");
    EXPECT_TRUE(GrabUntil([&](const ColourAt& at) {
        const std::vector<int> left = at(0.15, 0.5);
        const std::vector<int> right = at(0.35, 0.5);
        return Near(at(0.15, 0.3), at(0.15, 0.7)) &&
               ((Near(left, red) && Near(right, green)) || (Near(left, green) && Near(right, red)));
    }));

    // The camera's focus (6) takes a value, read back with its flags.
    ASSERT_TRUE(ReadUntil("videoitem:0:3", "prop:activestate",
                          [](const std::string& state) { return state == "active\n"; }));
    Write("videoitem:0:3", "IAMCameraControl:value:6", "5");
    EXPECT_EQ(Read("videoitem:0:3", "IAMCameraControl:value:6"), "5,0\n");

    // The card's audio decoder output is routed to its line input.
    ASSERT_TRUE(ReadUntil("videoitem:0:4", "prop:activestate",
                          [](const std::string& state) { return state == "active\n"; }));
    Write("videoitem:0:4", "IAMCrossbar_1:route:1", "3");
    EXPECT_EQ(Read("videoitem:0:4", "IAMCrossbar_1:routedto:1"), "hr=0,input=3\n");

    // The clip's group runs once; running it again changes nothing, so it keeps its position.
    Write("videoitem:0:1", "sync:state", "stopped");
    EXPECT_EQ(Read("videoitem:0:1", "sync:state"), "stopped\n");
    Write("videoitem:0:1", "sync:state", "running");
    EXPECT_EQ(Read("videoitem:0:1", "sync:state"), "running\n");
    std::string position;
    ASSERT_TRUE(ReadUntil("videoitem:0:1", "sync:position", [&position](const std::string& at) {
        position = at;
        return std::atoll(at.c_str()) > 0;
    }));
    const ProgramResult again = Ctl({"item", "set", "videoitem:0:1", "sync:state", "running"});
    EXPECT_EQ(Read("videoitem:0:1", "sync:state"), "running\n") << again.output;
    EXPECT_GE(std::atoll(Read("videoitem:0:1", "sync:position").c_str()),
              std::atoll(position.c_str()));

    StopStudio();
}

}  // namespace
