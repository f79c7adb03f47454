// haldorctl against the real program: the studio started as a user starts it (a copy of the
// executable in a fresh folder, a fresh per-user and runtime folder), then driven by the real
// command-line client as child processes, as a script would.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/server_registration.h"
#include "app/settings.h"
#include "app/studio_program_test_support.h"
#include "common/util/base64.h"
#include "control/properties/version_key.h"
#include "dialogs/version_info.h"
#include "outputs/cameras_share_test_support.h"
#include "platform/automation/registry_form.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_read.h"
#include "platform/ipc/automation_socket.h"
#include "platform/module/child_process_test_support.h"
#include "platform/picture/picture_decoders.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::ChildProcess;
using haldor::testing::ChildProcessOptions;
using haldor::testing::ProgramResult;

// How often the test causes an event while `haldorctl events` may still be advising its sink;
// each try waits a moment for the line.
constexpr int kEventTries = 50;
constexpr std::chrono::milliseconds kEventWait{200};

// The demonstration catalogue's camera as a presentation names it: its test pattern is 0x804020
// (R, G, B) with a box sweeping to and fro along its lowest quarter.
constexpr char kDemoCameraXml[] =
    "@device:pnp:\\\\?\\usb#vid_1d6b&amp;pid_0102&amp;mi_00#7&amp;1a2b3c4d&amp;0&amp;0000#"
    "{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
// The key the camera is shared under.
constexpr char16_t kDemoCameraShareKey[] =
    u"obj-moniker-@device:pnp:\\\\?\\usb#vid_1d6b&pid_0102&mi_00#7&1a2b3c4d&0&0000#"
    u"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

// Whether three colour channels, in either order, are the demonstration camera's colour.
bool IsDemoCameraColour(int first, int second, int third) {
    const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 8; };
    return near(second, 0x40) &&
           ((near(first, 0x20) && near(third, 0x80)) || (near(first, 0x80) && near(third, 0x20)));
}

class AutomationProgramTest : public studio_testing::StudioProgramTest {
protected:
    // A key written through the socket, then read back: what the read printed.
    static std::string SetThenGet(const std::string& key, const std::string& value) {
        const ProgramResult set = Ctl({"set", key, value});
        EXPECT_EQ(set.exitCode, 0) << key << ": " << set.output;
        const ProgramResult get = Ctl({"get", key});
        EXPECT_EQ(get.exitCode, 0) << key << ": " << get.output;
        return get.output;
    }

    // The program output as `haldorctl grab` writes it to `png`, decoded; its output joins `log`.
    static void GrabProgramPicture(const std::string& png, haldor::picture::DecodedPicture& decoded,
                                   std::string& log) {
        const ProgramResult grab = Ctl({"grab", png});
        ASSERT_EQ(grab.exitCode, 0) << grab.output;
        log += grab.output;
        std::vector<BYTE> bytes;
        ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes), S_OK);
        ASSERT_EQ(haldor::picture::DecodePng(bytes.data(), bytes.size(), &decoded), S_OK);
    }

    // Grabs the program picture until `wanted` holds for it, a moment apart, or the tries run
    // out: whether it came to hold.
    template <class Wanted>
    static bool GrabUntil(const std::string& png, std::string& log, Wanted wanted) {
        for (int attempt = 0; attempt < kEventTries; ++attempt) {
            haldor::picture::DecodedPicture decoded;
            GrabProgramPicture(png, decoded, log);
            if (::testing::Test::HasFatalFailure()) {
                return false;
            }
            if (wanted(decoded)) {
                return true;
            }
            std::this_thread::sleep_for(kEventWait);
        }
        return false;
    }

    // The colour (red, green, blue) at a fraction of a decoded picture.
    static std::vector<int> ColourAt(const haldor::picture::DecodedPicture& decoded, double fx,
                                     double fy) {
        const std::size_t pixel = (static_cast<std::size_t>(decoded.height * fy) * decoded.width +
                                   static_cast<std::size_t>(decoded.width * fx)) *
                                  4;
        return std::vector<int>{decoded.pixels[pixel + 2], decoded.pixels[pixel + 1],
                                decoded.pixels[pixel]};
    }

    // The studio started on the cached presentation, with its first scene chosen for the
    // program view; what it wrote so far joins `log`.
    std::unique_ptr<ChildProcess> StartOnCachedScene(std::string& log) const {
        auto studio = std::make_unique<ChildProcess>(
            std::vector<std::string>{(folder_.path() / "haldor").string(), "-no-htmlindex"},
            ChildProcessOptions{.mergeStandardError = true});
        EXPECT_TRUE(studio->started()) << studio->why();
        EXPECT_TRUE(studio->ReadUntil("start-up: running", log)) << log;
        EXPECT_EQ(Ctl({"set", "scene", "0"}).exitCode, 0);
        return studio;
    }

    // What `haldorctl item get` prints for an item's property; the read must succeed.
    static std::string ReadItem(const char* path, const char* name) {
        const ProgramResult result = Ctl({"item", "get", path, name});
        EXPECT_EQ(result.exitCode, 0) << path << " " << name << ": " << result.output;
        return result.output;
    }

    // Grabs the program picture until the colour at (fx, fy) is what `wanted` accepts.
    static bool WaitForColourAt(const std::string& png, double fx, double fy,
                                const std::function<bool(const std::vector<int>&)>& wanted,
                                std::string& log) {
        return GrabUntil(png, log, [&](const haldor::picture::DecodedPicture& decoded) {
            return wanted(ColourAt(decoded, fx, fy));
        });
    }

    // A 16 x 16 PNG of one colour in the test's folder: its path.
    std::string SolidPicture(const char* name, BYTE blue, BYTE green, BYTE red) const {
        const std::filesystem::path path = folder_.path() / name;
        const std::vector<BYTE> png = picture_test_files::EncodePng(
            16, 16, picture_test_files::SolidPixels(16, 16, blue, green, red, 255), false);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
        return path.string();
    }

    // Caches a scene of a picture, a media file and the demonstration catalogue's camera, in that
    // order; the picture's path is `picture`.
    static void CacheSourcesScene(const std::string& picture, const std::filesystem::path& clip) {
        std::ofstream(clip) << R"({ "streams": [ { "video": { "subtype": "H264", "width": 320,
            "height": 180, "frameTime": 400000 } }, { "audio": { "channels": 2 } } ],
            "duration": 100000000 })";
        const std::string camera =
            "@device:pnp:\\\\?\\usb#vid_1d6b&amp;pid_0102&amp;mi_00#7&amp;1a2b3c4d&amp;0&amp;0000#"
            "{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
        CachePresentation(
            Utf8ToUtf16("<configuration cur=\"0\"><placement name=\"Studio\">"
                        "<item type=\"4\" item=\"" +
                        picture +
                        "\" pos=\"l:0|t:0|r:0.5|b:0.5\"/>"
                        "<item type=\"1\" item=\"" +
                        clip.string() +
                        "\" pos=\"l:0.5|t:0|r:1|b:0.5\"/>"
                        "<item type=\"2\" item=\"" +
                        camera +
                        "\" pos=\"l:0|t:0.5|r:0.5|b:1\"/>"
                        "</placement></configuration>"));
    }

    // The pixels (blue, green, red, alpha) of `decoded` between the fractions `left` and `right`
    // of its width, row by row.
    static std::vector<BYTE> Columns(const haldor::picture::DecodedPicture& decoded, double left,
                                     double right) {
        std::vector<BYTE> pixels;
        const auto first = static_cast<std::size_t>(decoded.width * left) * 4;
        const auto last = static_cast<std::size_t>(decoded.width * right) * 4;
        for (std::size_t row = 0; row < static_cast<std::size_t>(decoded.height); ++row) {
            const auto start = decoded.pixels.begin() + static_cast<long>(row * decoded.width * 4);
            pixels.insert(pixels.end(), start + static_cast<long>(first),
                          start + static_cast<long>(last));
        }
        return pixels;
    }

    // Whether the demonstration camera runs where it shows, between the fractions `left` and
    // `right` of the program picture's width: its box moves along its picture's lowest quarter,
    // and nothing else there changes.
    static bool CameraMovesBetween(const std::string& png, double left, double right,
                                   std::string& log) {
        haldor::picture::DecodedPicture first;
        GrabProgramPicture(png, first, log);
        if (::testing::Test::HasFatalFailure()) {
            return false;
        }
        const std::vector<BYTE> before = Columns(first, left, right);
        return GrabUntil(png, log, [&](const haldor::picture::DecodedPicture& decoded) {
            return Columns(decoded, left, right) != before;
        });
    }

    // Whether the demonstration camera shows at the fractions (x, 0.3) of `decoded`.
    static bool ShowsDemoCameraAt(const haldor::picture::DecodedPicture& decoded, double x) {
        const std::vector<int> rgb = ColourAt(decoded, x, 0.3);
        return IsDemoCameraColour(rgb[0], rgb[1], rgb[2]);
    }

    // The studio started on a cached scene of the demonstration camera over `position` (a
    // packed rectangle), once the camera shows at the fraction `x` of the program's width.
    std::unique_ptr<ChildProcess> StartWithDemoCamera(const char* position, double x,
                                                      const std::string& png, std::string& log) {
        CachePresentation(Utf8ToUtf16(std::string("<configuration cur=\"0\"><placement "
                                                  "name=\"Cam\"><item type=\"2\" item=\"") +
                                      kDemoCameraXml + "\" pos=\"" + position +
                                      "\"/></placement></configuration>"));
        std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
        EXPECT_TRUE(GrabUntil(png, log, [x](const haldor::picture::DecodedPicture& decoded) {
            return ShowsDemoCameraAt(decoded, x);
        })) << log;
        return studio;
    }

    // Each test starts the program and a dozen or more client processes: on a busy machine that
    // alone takes most of a minute.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

TEST_F(AutomationProgramTest, HaldorctlDrivesTheStudioOnScreen) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;

    // The members the program describes.
    const ProgramResult list = Ctl({"list"});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("IHaldor.Property get(prop: BSTR): BSTR\n"), std::string::npos)
        << list.output;

    // The version, as the program answers it to its own callers.
    const ProgramResult version = Ctl({"get", "version"});
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(
        version.output,
        Utf16ToUtf8(VersionKeyText(GetVersionInfoString(nullptr, u"FileVersion")).GetString()) +
            "\n");

    // An event followed while the scene of the program view switches back and forth.
    ChildProcess events({HALDORCTL_EXECUTABLE, "events"});
    ASSERT_TRUE(events.started()) << events.why();
    std::string followed;
    bool seen = false;
    for (int attempt = 0; attempt < kEventTries && !seen; ++attempt) {
        const std::string scene = attempt % 2 == 0 ? "1" : "0";
        const ProgramResult set = Ctl({"set", "scene", scene});
        ASSERT_EQ(set.exitCode, 0) << set.output;
        const ProgramResult read = Ctl({"get", "scene"});
        EXPECT_EQ(read.output, scene + "\n");
        for (std::string line = events.ReadLine(kEventWait); !line.empty() && !seen;
             line = events.ReadLine(kEventWait)) {
            followed += line + "\n";
            seen = line == "OnEvent SceneChange 0 " + scene;
        }
    }
    EXPECT_TRUE(seen) << followed;
    // Ctrl-C ends the follower cleanly.
    ASSERT_EQ(kill(events.pid(), SIGINT), 0);
    EXPECT_EQ(events.Wait(), 0);

    // The program picture, saved as a PNG of the output frame's size.
    const std::string png = (folder_.path() / "program.png").string();
    const ProgramResult grab = Ctl({"grab", png});
    EXPECT_EQ(grab.exitCode, 0) << grab.output;
    std::vector<BYTE> bytes;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes), S_OK);
    haldor::picture::DecodedPicture decoded;
    ASSERT_EQ(haldor::picture::DecodePng(bytes.data(), bytes.size(), &decoded), S_OK);
    const CSettings fresh;  // a fresh per-user folder keeps the default output size
    EXPECT_EQ(static_cast<DWORD>(decoded.width), fresh.m_outputWidth);
    EXPECT_EQ(static_cast<DWORD>(decoded.height), fresh.m_outputHeight);

    // A failure names the command and the code, and the status says so; a mistyped key is told
    // from a function the program lists but does not implement.
    const ProgramResult unknown = Ctl({"get", "no-such-key"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.output.rfind("haldorctl: get no-such-key: 0x", 0), 0u) << unknown.output;
    EXPECT_NE(unknown.output.find("the program has no key \"no-such-key\""), std::string::npos)
        << unknown.output;
    // A function that fails answers its own failure: here the file that is not there.
    const ProgramResult known = Ctl({"call", "loadpresets", "x.xml"});
    EXPECT_EQ(known.exitCode, 1);
    EXPECT_EQ(known.output.rfind("haldorctl: call loadpresets: 0x80070002", 0), 0u) << known.output;

    // The keys and functions, from the program's own tables.
    const ProgramResult keys = Ctl({"keys"});
    EXPECT_EQ(keys.exitCode, 0) << keys.output;
    EXPECT_EQ(keys.output.rfind("KEY ", 0), 0u) << keys.output;
    // The automation object's own keys come first.
    for (const char* line : {"\nvisible[:*] ", "\napppath ", "\nversion ", "\nscene[:*] ",
                             "\nstreamdrops:* ", "\nhelp:keys "}) {
        EXPECT_NE(keys.output.find(line), std::string::npos) << line;
    }
    const ProgramResult functions = Ctl({"functions"});
    EXPECT_EQ(functions.exitCode, 0) << functions.output;
    EXPECT_NE(functions.output.find("\nstartstream "), std::string::npos) << functions.output;
    EXPECT_NE(functions.output.find("\nwinapi:setpos "), std::string::npos) << functions.output;

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// A capture box brings its sound as another interface of the same USB device: the studio, given
// a device catalogue of the box and its audio endpoint, names the box's audio capture device.
TEST_F(AutomationProgramTest, HaldorctlNamesTheAudioDeviceOfACaptureBox) {
    const std::string box =
        R"(@device:pnp:\\?\usb#vid_07ca&pid_0570&mi_00#7&1a2b&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\global)";
    const std::string audio =
        R"(@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\wave:{5E1C0A22-7B3D-4C1E-9F00-0A1B2C3D4E5F})";
    std::filesystem::create_directories(folder_.path() / "home");
    std::ofstream(folder_.path() / "home" / "devices.json") << R"json({
  "devices": [
    { "category": "video", "displayName": "@device:pnp:\\\\?\\usb#vid_07ca&pid_0570&mi_00#7&1a2b&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global",
      "properties": { "FriendlyName": "Capture box" } },
    { "category": "audio", "displayName": "@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave:{5E1C0A22-7B3D-4C1E-9F00-0A1B2C3D4E5F}",
      "properties": { "FriendlyName": "Capture box audio" } }
  ],
  "endpoints": [
    { "id": "{0.0.1.00000000}.{box}", "friendlyName": "HDMI (Capture box)", "flow": "capture", "state": 1,
      "directSoundGuid": "{5e1c0a22-7b3d-4c1e-9f00-0a1b2c3d4e5f}", "formFactor": 7,
      "topologyDeviceId": "{2}.box-audio", "topologyInstanceId": "USB\\VID_07CA&PID_0570&MI_02\\7&1A2B&0&0002" }
  ]
})json";
    StartStudio();
    // A catalogue file that lists endpoints chose the sound devices: no sound server replaces them.
    EXPECT_NE(log_.find("sound: on the simulated devices the device catalogue file lists"),
              std::string::npos)
        << log_;
    const ProgramResult found = Ctl({"get", "utils:detectassocaud:" + box});
    EXPECT_EQ(found.exitCode, 0) << found.output << log_;
    EXPECT_EQ(found.output, audio + "\n");
    StopStudio();
}

// The stores and options a page or a client keeps in the studio, read and written through the
// automation socket as a script would.
TEST_F(AutomationProgramTest, HaldorctlKeepsTextsPagesCameraSettingsAndOptionsInTheStudio) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;

    const struct {
        std::string key;
        std::string value;  // empty: only read
        std::string read;   // what a read gives afterwards
    } steps[] = {
        {"protectedprop:Token", "s3cret", "s3cret"},
        {"protectedprop:token", "", ""},
        {"html:page", "<html><body>on air</body></html>", "<html><body>on air</body></html>"},
        {"htmlurl:page", "http://pages.local/page.html", "http://pages.local/page.html"},
        {"msaa", "", "1,0"},
        {"msaa", "4", "1,0"},
        {"msaa", "4,2", "4,2"},
        {"experimental:presformat", "1", "1"},
        {"experimental:tobiiactive", "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key + " " + step.value);
        if (!step.value.empty() || step.key == "protectedprop:token") {
            const ProgramResult set = Ctl({"set", step.key, step.value});
            EXPECT_EQ(set.exitCode, 0) << set.output;
        }
        const ProgramResult get = Ctl({"get", step.key});
        EXPECT_EQ(get.exitCode, 0) << get.output;
        EXPECT_EQ(get.output, step.read + "\n");
    }

    // A camera's settings: none before they are written, then the format as written.
    const std::string camera = "prescam:@device:pnp:webcam";
    EXPECT_EQ(Ctl({"get", camera}).exitCode, 1);
    const ProgramResult set =
        Ctl({"set", camera, "<camera width=\"1280\" height=\"720\" frametime=\"333333\"/>"});
    EXPECT_EQ(set.exitCode, 0) << set.output;
    const ProgramResult get = Ctl({"get", camera});
    EXPECT_EQ(get.exitCode, 0) << get.output;
    EXPECT_EQ(get.output.rfind("<camera id=\"obj-moniker-@device:pnp:webcam\" width=\"1280\" "
                               "height=\"720\" frametime=\"333333\"",
                               0),
              0u)
        << get.output;

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// A presentation cached from the last run shows a media file and the catalogue's camera: the
// program builds a media graph for each at start-up, and the camera's picture is on the program
// output.
TEST_F(AutomationProgramTest, TheCachedScenePlaysItsFileAndCameraThroughMediaGraphs) {
    const std::filesystem::path clip = folder_.path() / "clip.mp4";
    std::ofstream(clip) << R"({ "streams": [ { "video": { "subtype": "H264", "width": 320,
        "height": 180, "frameTime": 400000 } }, { "audio": { "channels": 2 } } ],
        "duration": 100000000, "colour": 16711680 })";
    // The demonstration catalogue's camera, whose test pattern is 0x804020 (R, G, B).
    const std::string camera =
        "@device:pnp:\\\\?\\usb#vid_1d6b&amp;pid_0102&amp;mi_00#7&amp;1a2b3c4d&amp;0&amp;0000#"
        "{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
    const std::u16string cached = Utf8ToUtf16(
        "<configuration cur=\"0\"><placement name=\"Studio\">"
        "<item type=\"1\" item=\"" +
        clip.string() +
        "\" pos=\"l:0.5|t:0|r:1|b:1\"/>"
        "<item type=\"2\" item=\"" +
        camera +
        "\" pos=\"l:0|t:0|r:0.5|b:1\"/>"
        "</placement></configuration>");
    CachePresentation(cached);

    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;
    // The program view shows the cached scene once it is chosen.
    const ProgramResult shown = Ctl({"set", "scene", "0"});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    log += shown.output;

    // The camera fills the left half of the program picture once its frames arrive.
    const std::string png = (folder_.path() / "program.png").string();
    bool cameraShown = false;
    std::string seen;
    for (int attempt = 0; attempt < kEventTries && !cameraShown; ++attempt) {
        haldor::picture::DecodedPicture decoded;
        GrabProgramPicture(png, decoded, log);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const std::size_t pixel =
            (static_cast<std::size_t>(decoded.height / 2) * decoded.width + decoded.width / 4) * 4;
        ASSERT_LT(pixel + 2, decoded.pixels.size());
        const int blue = decoded.pixels[pixel];
        const int green = decoded.pixels[pixel + 1];
        const int red = decoded.pixels[pixel + 2];
        seen = std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
        cameraShown =
            std::abs(red - 0x20) <= 8 && std::abs(green - 0x40) <= 8 && std::abs(blue - 0x80) <= 8;
        if (!cameraShown) {
            std::this_thread::sleep_for(kEventWait);
        }
    }
    EXPECT_TRUE(cameraShown) << "left half shows " << seen;
    // The file's graph wrote which engine variant it is.
    for (int line = 0; line < 20 && log.find("Graph mode: ") == std::string::npos; ++line) {
        log += studio.ReadLine(kEventWait) + "\n";
    }
    EXPECT_NE(log.find("Graph mode: "), std::string::npos) << log;

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// A stinger clip covers a switch of the program view: the clip shows while it plays, the new
// scene once it has ended, and the switch's token is answered once.
TEST_F(AutomationProgramTest, AStingerClipCoversASceneSwitchOfTheProgramOutput) {
    const std::string green = SolidPicture("green.png", 0, 255, 0);
    const std::string blue = SolidPicture("blue.png", 255, 0, 0);
    // Eight seconds of red: long enough for a few grabs on a busy machine.
    const std::filesystem::path clip = folder_.path() / "stinger.mp4";
    std::ofstream(clip) << R"({ "streams": [ { "video": { "subtype": "H264", "width": 320,
        "height": 180, "frameTime": 400000 } } ], "duration": 80000000, "colour": 255 })";
    CachePresentation(Utf8ToUtf16(
        "<configuration cur=\"0\"><placement name=\"Green\"><item type=\"4\" item=\"" + green +
        "\" pos=\"l:0|t:0|r:1|b:1\"/></placement><placement name=\"Blue\"><item type=\"4\" "
        "item=\"" +
        blue + "\" pos=\"l:0|t:0|r:1|b:1\"/></placement></configuration>"));
    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    const std::string png = (folder_.path() / "program.png").string();
    const auto near = [](int red, int green, int blue) {
        return [=](const std::vector<int>& colour) {
            return std::abs(colour[0] - red) <= 40 && std::abs(colour[1] - green) <= 40 &&
                   std::abs(colour[2] - blue) <= 40;
        };
    };
    ASSERT_TRUE(WaitForColourAt(png, 0.5, 0.5, near(0, 255, 0), log)) << log;

    ChildProcess events({HALDORCTL_EXECUTABLE, "events"});
    ASSERT_TRUE(events.started()) << events.why();
    const ProgramResult chosen = Ctl({"set", "transitionid", "stinger:" + clip.string()});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
    const ProgramResult switched = Ctl({"set", "tr:stinger1|scene", "1"});
    ASSERT_EQ(switched.exitCode, 0) << switched.output;

    EXPECT_TRUE(WaitForColourAt(png, 0.5, 0.5, near(255, 0, 0), log)) << "the clip mid-way";
    EXPECT_TRUE(WaitForColourAt(png, 0.5, 0.5, near(0, 0, 255), log)) << "the new scene after";

    // The answer comes when the clip has ended; no second one follows.
    std::string followed;
    int answers = 0;
    for (int attempt = 0; attempt < kEventTries && answers == 0; ++attempt) {
        for (std::string line = events.ReadLine(kEventWait); !line.empty();
             line = events.ReadLine(kEventWait)) {
            followed += line + "\n";
            answers += line.find("OnTransitionDone") != std::string::npos &&
                               line.find("tr:stinger1") != std::string::npos
                           ? 1
                           : 0;
        }
    }
    EXPECT_EQ(answers, 1) << followed;
    ASSERT_EQ(kill(events.pid(), SIGINT), 0);
    EXPECT_EQ(events.Wait(), 0);

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// Source names reached through items: each source answers its kind, id, items and state; the
// camera lists the catalogue's formats once its shared graph is ready, reports its USB speed and
// takes a reconnect; a media file's gain keeps its bounds.
TEST_F(AutomationProgramTest, HaldorctlReadsSourcePropertiesThroughItems) {
    CacheSourcesScene(SolidPicture("red.png", 0, 0, 255), folder_.path() / "clip.mp4");
    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    if (::testing::Test::HasFailure()) {
        return;
    }
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:srctype"), "4\n");
    EXPECT_EQ(ReadItem("videoitem:0:2", "prop:srctype"), "2\n");
    const std::string sourceId = ReadItem("videoitem:0:0", "prop:srcid");
    EXPECT_EQ(sourceId.size(), 39u) << sourceId;
    EXPECT_NE(sourceId, ReadItem("videoitem:0:1", "prop:srcid"));
    // The clip's source is shown by its one item: one id in braces.
    EXPECT_EQ(ReadItem("videoitem:0:1", "itemlist").size(), 39u);
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:activestate"), "not_active\n");

    std::string state;
    for (int attempt = 0; attempt < kEventTries && state != "active\n"; ++attempt) {
        state = ReadItem("videoitem:0:2", "prop:activestate");
        if (state != "active\n") {
            std::this_thread::sleep_for(kEventWait);
        }
    }
    ASSERT_EQ(state, "active\n");
    const std::string formats = ReadItem("videoitem:0:2", "LiveSrcFormats");
    EXPECT_EQ(std::count(formats.begin(), formats.end(), '|'), 2) << formats;
    for (const char* size :
         {"width:640,height:480,", "width:1280,height:720,", "width:1920,height:1080,"}) {
        EXPECT_NE(formats.find(size), std::string::npos) << formats;
    }
    EXPECT_EQ(ReadItem("videoitem:0:2", "utils:detectusbspeed"), "3,USB 3.0\n");
    const ProgramResult reconnect = Ctl({"item", "set", "videoitem:0:2", "reconnect", ""});
    EXPECT_EQ(reconnect.exitCode, 0) << reconnect.output;

    // A gain above the largest is kept as the largest, and the user is told so.
    const ProgramResult gain = Ctl({"item", "set", "videoitem:0:1", "prop:AudioGain", "500"});
    EXPECT_EQ(gain.exitCode, 1) << gain.output;
    EXPECT_NE(gain.output.find("the program kept \"128\", not \"500\""), std::string::npos)
        << gain.output;
    EXPECT_EQ(ReadItem("videoitem:0:1", "prop:AudioGain"), "128\n");

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// A picture's file and name are changed through its item and its source refreshed: the program
// output shows the new picture.
TEST_F(AutomationProgramTest, HaldorctlChangesAndRefreshesASourceThroughItsItem) {
    const std::string green = SolidPicture("green.png", 0, 255, 0);
    CacheSourcesScene(SolidPicture("red.png", 0, 0, 255), folder_.path() / "clip.mp4");
    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    if (::testing::Test::HasFailure()) {
        return;
    }
    EXPECT_TRUE(WaitForColourAt((folder_.path() / "program.png").string(), 0.25, 0.25,
                                [](const std::vector<int>& colour) {
                                    return colour[0] > 200 && colour[1] < 60 && colour[2] < 60;
                                },
                                log))
        << "the first picture never showed";
    EXPECT_EQ(Ctl({"item", "set", "videoitem:0:0", "prop:srcitem", green}).exitCode, 0);
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:srcitem"), green + "\n");
    EXPECT_EQ(Ctl({"item", "set", "videoitem:0:0", "prop:name", "Backdrop"}).exitCode, 0);
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:name"), "Backdrop\n");
    // Names are exact: a setting in another letter case is no name, and the client says so.
    EXPECT_EQ(Ctl({"item", "set", "videoitem:0:0", "prop:OpWhenFinished", "2"}).exitCode, 0);
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:OpWhenFinished"), "2\n");
    const ProgramResult misspelt = Ctl({"item", "get", "videoitem:0:0", "prop:opwhenfinished"});
    EXPECT_EQ(misspelt.exitCode, 1);
    EXPECT_NE(misspelt.output.find("0x80070490 (not found)\nhaldorctl: hint: neither the item "
                                   "nor its source has a property"),
              std::string::npos)
        << misspelt.output;
    const ProgramResult refresh = Ctl({"item", "set", "videoitem:0:0", "refresh", ""});
    EXPECT_EQ(refresh.exitCode, 0) << refresh.output;
    EXPECT_EQ(Ctl({"item", "get", "videoitem:0:0", "refresh"}).exitCode, 1);
    EXPECT_TRUE(WaitForColourAt((folder_.path() / "program.png").string(), 0.25, 0.25,
                                [](const std::vector<int>& colour) {
                                    return colour[0] < 60 && colour[1] > 200 && colour[2] < 60;
                                },
                                log))
        << "the new picture never showed";

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// A cached scene shows a picture turned a quarter by its source's orientation correction in
// the left half, and a region of the simulated desktop in the right half.
TEST_F(AutomationProgramTest, ATurnedPictureAndADesktopRegionShowOnTheProgramOutput) {
    // 40 x 20: red above, green below. Turned a quarter, the halves lie side by side.
    constexpr int kWidth = 40;
    constexpr int kHeight = 20;
    std::vector<BYTE> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool top = y < kHeight / 2;
            pixels.insert(pixels.end(), {0, static_cast<BYTE>(top ? 0 : 255),
                                         static_cast<BYTE>(top ? 255 : 0), 255});
        }
    }
    const std::filesystem::path picture = folder_.path() / "halves.png";
    {
        const std::vector<BYTE> png = picture_test_files::EncodePng(kWidth, kHeight, pixels, false);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    const std::u16string cached = Utf8ToUtf16(
        "<configuration cur=\"0\"><placement name=\"Studio\">"
        "<item type=\"4\" item=\"" +
        picture.string() +
        "\" or_enable=\"1\" or_mode=\"2\" or_angle=\"90\" pos=\"l:0|t:0|r:0.5|b:1\"/>"
        "<item type=\"5\" item=\"&lt;screen left=&quot;1800&quot; top=&quot;1000&quot; "
        "width=&quot;100&quot; height=&quot;60&quot; /&gt;\" pos=\"l:0.5|t:0|r:1|b:1\"/>"
        "</placement></configuration>");
    CachePresentation(cached);

    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;
    const ProgramResult shown = Ctl({"set", "scene", "0"});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;

    const std::string png = (folder_.path() / "program.png").string();
    // Red, green and blue of the program picture at fractions of its size.
    std::vector<int> left, right, desktop;
    bool shownAsExpected = false;
    for (int attempt = 0; attempt < kEventTries && !shownAsExpected; ++attempt) {
        haldor::picture::DecodedPicture decoded;
        GrabProgramPicture(png, decoded, log);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const auto at = [&decoded](double fx, double fy) { return ColourAt(decoded, fx, fy); };
        // The turned picture: its halves side by side, not one above the other.
        left = at(0.1, 0.5);
        right = at(0.4, 0.5);
        const std::vector<int> top = at(0.25, 0.1);
        const std::vector<int> bottom = at(0.25, 0.9);
        desktop = at(0.75, 0.5);
        const auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
            return std::abs(a[0] - b[0]) <= 16 && std::abs(a[1] - b[1]) <= 16 &&
                   std::abs(a[2] - b[2]) <= 16;
        };
        const std::vector<int> red{255, 0, 0}, green{0, 255, 0};
        const bool turned =
            ((near(left, red) && near(right, green)) || (near(left, green) && near(right, red))) &&
            near(top, bottom);
        shownAsExpected = turned && near(desktop, {0x3A, 0x6E, 0xA5});
        if (!shownAsExpected) {
            std::this_thread::sleep_for(kEventWait);
        }
    }
    const auto text = [](const std::vector<int>& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    };
    EXPECT_TRUE(shownAsExpected) << "left " << text(left) << " right " << text(right) << " desktop "
                                 << text(desktop);
    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log;
}

// A Base64 text holds a JPEG: the start-of-image marker first, the end-of-image marker last.
bool IsBase64Jpeg(const std::string& text) {
    std::vector<BYTE> bytes(Base64DecodeTable::Base64DecodedLength(text.size()));
    SIZE_T room = bytes.size();
    if (FAILED(Base64DecodeTable().Base64Decode(text.data(), text.size(), bytes.data(), &room))) {
        return false;
    }
    bytes.resize(room);
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
           bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9;
}

// A key of each group of game control, output size and views, and sound, set and read back
// through the automation socket.
TEST_F(AutomationProgramTest, GameViewAndSoundKeysAnswerThroughTheSocket) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;
    EXPECT_EQ(Ctl({"get", "tovrel:appname"}).output, "Haldor\n");
    EXPECT_EQ(SetThenGet("tovrel:appname", "Studio"), "Studio\n");
    // The cursor read back names the same cursor when written again.
    EXPECT_EQ(SetThenGet("game:cursor", "sys:32649"), "sys::32649\n");
    EXPECT_EQ(SetThenGet("game:cursor", "sys::32649"), "sys::32649\n");

    EXPECT_EQ(SetThenGet("resolution", "640,360"), "640,360\n");
    EXPECT_EQ(Ctl({"get", "viewscount"}).output, "2\n");
    EXPECT_EQ(SetThenGet("viewscount", "3"), "3\n");
    EXPECT_EQ(SetThenGet("viewscount", "2"), "2\n");
    const ProgramResult shot = Ctl({"get", "viewshot:0"});
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    EXPECT_TRUE(IsBase64Jpeg(shot.output.substr(0, shot.output.size() - 1))) << shot.output;

    // A latency below 100 ms is raised to it: the value is taken as near as the device goes, and
    // haldorctl says what was kept.
    const ProgramResult latency = Ctl({"set", "microphonedevcaplatency", "50"});
    EXPECT_EQ(latency.exitCode, 0) << latency.output;
    EXPECT_NE(latency.output.find("note: the program raised \"50\" to \"100\""), std::string::npos)
        << latency.output;
    EXPECT_EQ(Ctl({"get", "microphonedevcaplatency"}).output, "100\n");
    EXPECT_EQ(SetThenGet("microphonedev", "mic,48000,1"), "empty,48000,1\n");

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// A key of each scene, scene configuration, screen-capture and output group through the
// automation socket: a scene renamed, a scene's configuration read and written back unchanged,
// the screen-capture frame time kept, and the outputs' status with none running.
TEST_F(AutomationProgramTest, SceneConfigurationAndOutputKeysAnswerThroughTheSocket) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;
    EXPECT_EQ(SetThenGet("scene", "0"), "0\n");
    EXPECT_EQ(SetThenGet("scenename:1", "Interview"), "Interview\n");
    EXPECT_EQ(Ctl({"get", "scenecount"}).output, "4\n");

    const ProgramResult scene = Ctl({"get", "sceneconfig:0"});
    ASSERT_EQ(scene.exitCode, 0) << scene.output;
    ASSERT_EQ(scene.output.rfind("<placement", 0), 0u) << scene.output;
    const std::string placement = scene.output.substr(0, scene.output.size() - 1);
    EXPECT_EQ(SetThenGet("sceneconfig:0", placement), scene.output);

    EXPECT_EQ(SetThenGet("scrcap:frametime", "333333"), "333333\n");
    EXPECT_EQ(Ctl({"get", "recstat"}).output, "<stat></stat>\n");

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// The sound keys through the socket reach the audio engine and the audio graphs: the speakers'
// level is what the engine's speakers object applies, a monitor device builds the monitor graph
// (a fragment that is no XML fails its build), and a new microphone format rebuilds the audio
// graphs between "audio:freeresources" and "audio:ready" to the automation clients.
TEST_F(AutomationProgramTest, SoundKeysReachTheAudioEngineAndRebuildTheAudioGraphs) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;

    const std::string speakersLevel = "audiodevprop:1:effect:volume\\config";
    EXPECT_EQ(Ctl({"get", speakersLevel}).output, "volume:1.000000&enable:1\n");
    const ProgramResult speakers = Ctl({"set", "speakersvol", "50"});
    EXPECT_EQ(speakers.exitCode, 0) << speakers.output;
    EXPECT_EQ(Ctl({"get", "speakersvol"}).output, "50\n");
    EXPECT_EQ(Ctl({"get", speakersLevel}).output, "volume:0.500000&enable:1\n");
    EXPECT_EQ(Ctl({"set", "capturespk", "0"}).exitCode, 0);
    EXPECT_EQ(Ctl({"get", speakersLevel}).output, "volume:0.500000&enable:0\n");

    const ProgramResult monitor = Ctl({"set", "soundmon", "<device id=\"headphones\" />"});
    EXPECT_EQ(monitor.exitCode, 0) << monitor.output;
    EXPECT_EQ(Ctl({"get", "soundmon"}).output, "<device id=\"headphones\" />\n");
    const ProgramResult broken = Ctl({"set", "soundmon", "<device"});
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_EQ(Ctl({"set", "soundmon", ""}).exitCode, 0);

    ChildProcess events({HALDORCTL_EXECUTABLE, "events"});
    ASSERT_TRUE(events.started()) << events.why();
    std::string followed;
    bool freed = false;
    bool ready = false;
    for (int attempt = 0; attempt < kEventTries && !ready; ++attempt) {
        const std::string format = attempt % 2 == 0 ? "mic,48000,2" : "mic,44100,1";
        const ProgramResult set = Ctl({"set", "microphonedev", format});
        ASSERT_EQ(set.exitCode, 0) << set.output;
        for (std::string line = events.ReadLine(kEventWait); !line.empty() && !ready;
             line = events.ReadLine(kEventWait)) {
            followed += line + "\n";
            // The follower may have joined between the two: only a "ready" after a
            // "freeresources" counts.
            freed = freed || line == "OnShowSettings audio:freeresources";
            ready = freed && line == "OnShowSettings audio:ready";
        }
    }
    EXPECT_TRUE(ready) << followed;
    const std::string lastFormat = Ctl({"get", "microphonedev"}).output;
    EXPECT_TRUE(lastFormat == "empty,48000,2\n" || lastFormat == "empty,44100,1\n") << lastFormat;
    ASSERT_EQ(kill(events.pid(), SIGINT), 0);
    EXPECT_EQ(events.Wait(), 0);

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// A start for automation alone serves while a client holds an object, and ends when the last
// one goes.
TEST_F(AutomationProgramTest, AStartForAutomationEndsWhenItsClientLetsGo) {
    ChildProcess server({(folder_.path() / "haldor").string(), "-Embedding"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(server.started()) << server.why();
    std::string log;
    ASSERT_TRUE(server.ReadUntil("start-up: started for automation clients", log)) << log;

    // No studio is on screen: the client makes an automation object of its own, whose hidden
    // studio it builds, and lets it go as it ends.
    const ProgramResult visible = Ctl({"get", "visible"});
    EXPECT_EQ(visible.exitCode, 0) << visible.output;
    EXPECT_EQ(visible.output, "0\n");
    EXPECT_EQ(server.Wait(), 0) << log << server.ReadAll();
}

// With the program registered and none running, the client starts it for automation, and it
// ends again when the client lets go.
TEST_F(AutomationProgramTest, AClientStartsTheRegisteredProgramWhenNoneRuns) {
    const ProgramResult registered =
        haldor::testing::RunProgram({(folder_.path() / "haldor").string(), "/Regserver"},
                                    ChildProcessOptions{.mergeStandardError = true});
    ASSERT_EQ(registered.exitCode, 0) << registered.output;

    const ProgramResult visible = Ctl({"get", "visible"});
    EXPECT_EQ(visible.exitCode, 0) << visible.output;
    EXPECT_EQ(visible.output, "0\n");
    EXPECT_TRUE(haldor::testing::WaitUntil([] {
        haldor::ipc::AutomationConnection probe;
        return haldor::ipc::ConnectAutomation(
                   haldor::automation::RegistryForm(haldor::app::kHaldorClassId), &probe) ==
               ERROR_FILE_NOT_FOUND;
    }));
}

// The picture outputs take carries the watermark: on a fresh 400 by 300 output no built-in
// picture fits a fifth of it, so the smallest (99 by 28) sits in the bottom-right corner of the
// tenth-wide margin, at 261, 242. Its top row is red and a white block fills its middle.
TEST_F(AutomationProgramTest, TheWatermarkLayerCarriesTheWatermarkInItsCorner) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;

    const ProgramResult enabled = Ctl({"set", "enableoutwatermark", "1"});
    ASSERT_EQ(enabled.exitCode, 0) << enabled.output;
    const std::string png = (folder_.path() / "layer.png").string();
    const ProgramResult grab = Ctl({"grab", png, "workspace_wm:0"});
    ASSERT_EQ(grab.exitCode, 0) << grab.output;
    std::vector<BYTE> bytes;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes), S_OK);
    haldor::picture::DecodedPicture layer;
    ASSERT_EQ(haldor::picture::DecodePng(bytes.data(), bytes.size(), &layer), S_OK);
    ASSERT_EQ(layer.width, 400);
    ASSERT_EQ(layer.height, 300);
    // B, G, R of a pixel.
    auto colour = [&layer](int x, int y) {
        const BYTE* pixel = &layer.pixels[(static_cast<std::size_t>(y) * layer.width + x) * 4];
        return std::vector<int>{pixel[0], pixel[1], pixel[2]};
    };
    const std::vector<int> red{0, 0, 255};
    const std::vector<int> white{255, 255, 255};
    EXPECT_EQ(colour(262, 242), red) << "the picture's top-left";
    EXPECT_EQ(colour(358, 242), red) << "the picture's top-right";
    EXPECT_EQ(colour(310, 256), white) << "the middle of the picture";
    EXPECT_NE(colour(310, 241), red) << "nothing above it";
    EXPECT_NE(colour(310, 271), white) << "nothing below it";

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

// An advertisement placed by a client shows in the program picture (the program view's watermark
// layer, which the outputs take) and goes again; an item a client adds by file shows in the program
// picture until the client removes it by its id.
TEST_F(AutomationProgramTest, AnAdvertisementAndAnAddedItemComeAndGo) {
    const std::string red = SolidPicture("advertisement.png", 0, 0, 255);
    const std::string blue = SolidPicture("added.png", 255, 0, 0);
    CachePresentation(u"<configuration cur=\"0\"><placement name=\"Studio\"/></configuration>");
    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    ASSERT_FALSE(HasFailure()) << log;
    const std::string png = (folder_.path() / "grabbed.png").string();
    const auto isRed = [](const std::vector<int>& rgb) {
        return rgb == std::vector<int>{255, 0, 0};
    };
    const auto isBlue = [](const std::vector<int>& rgb) {
        return rgb == std::vector<int>{0, 0, 255};
    };

    const ProgramResult started =
        Ctl({"call", "startads",
             "<ads file=\"" + red + "\" left=\"0.5\" top=\"0\" right=\"1\" bottom=\"0.5\"/>"});
    ASSERT_EQ(started.exitCode, 0) << started.output;
    EXPECT_TRUE(WaitForColourAt(png, 0.75, 0.25, isRed, log)) << log;
    {
        haldor::picture::DecodedPicture layer;
        GrabProgramPicture(png, layer, log);
        EXPECT_FALSE(isRed(ColourAt(layer, 0.25, 0.75))) << "only its quarter";
    }
    // A rectangle beyond the output is refused, and the advertisement goes with it.
    EXPECT_NE(Ctl({"call", "startads",
                   "<ads file=\"" + red + "\" left=\"0\" top=\"0\" right=\"2\" bottom=\"1\"/>"})
                  .exitCode,
              0);
    EXPECT_TRUE(WaitForColourAt(
        png, 0.75, 0.25, [&](const std::vector<int>& rgb) { return !isRed(rgb); }, log))
        << log;

    const std::string id = "{6A1C2D9F-4B73-4E05-8B0E-3B0E6C2A91D4}";
    const ProgramResult added = Ctl({"call", "id:" + id + "|p:0,0.5,0.5,1|addfile", blue});
    ASSERT_EQ(added.exitCode, 0) << added.output;
    EXPECT_TRUE(WaitForColourAt(png, 0.25, 0.75, isBlue, log)) << log;
    const ProgramResult removed = Ctl({"call", "removesrc", id});
    ASSERT_EQ(removed.exitCode, 0) << removed.output;
    EXPECT_TRUE(WaitForColourAt(
        png, 0.25, 0.75, [&](const std::vector<int>& rgb) { return !isBlue(rgb); }, log))
        << log;

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// A presentation needs the slide-show program, which this system does not have: adding one fails
// with the reason, and no item is left capturing a window that does not exist.
TEST_F(AutomationProgramTest, APresentationWithoutTheSlideShowProgramIsNotAdded) {
    CachePresentation(u"<configuration cur=\"0\"><placement name=\"Studio\"/></configuration>");
    const std::string deck = (folder_.path() / "deck.pptx").string();
    std::ofstream(deck, std::ios::binary) << "not read by the studio";
    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    ASSERT_FALSE(HasFailure()) << log;

    const ProgramResult added =
        Ctl({"call", "id:{0B7D3A52-64C1-4F8E-9D2A-5E3C1B7A9F40}|p:0,0,1,1|addfile", deck});
    EXPECT_NE(added.exitCode, 0) << added.output;
    EXPECT_FALSE(added.output.empty());
    EXPECT_NE(Ctl({"item", "get", "videoitem:0:0", "prop:alpha"}).exitCode, 0);

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// A copy of the program's workspace, asked for at a size of the client's choosing, is a picture
// of that size the client reads through the copy it holds.
TEST_F(AutomationProgramTest, ACopyOfTheWorkspaceIsReadAtTheSizeAskedFor) {
    ChildProcess studio({(folder_.path() / "haldor").string(), "-no-htmlindex"},
                        ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio.started()) << studio.why();
    std::string log;
    ASSERT_TRUE(studio.ReadUntil("start-up: running", log)) << log;

    const std::string png = (folder_.path() / "copy.png").string();
    const ProgramResult grab = Ctl({"grab", png, "dupworkspace:0,320,180"});
    ASSERT_EQ(grab.exitCode, 0) << grab.output;
    std::vector<BYTE> bytes;
    ASSERT_EQ(haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes), S_OK);
    haldor::picture::DecodedPicture copy;
    ASSERT_EQ(haldor::picture::DecodePng(bytes.data(), bytes.size(), &copy), S_OK);
    EXPECT_EQ(copy.width, 320);
    EXPECT_EQ(copy.height, 180);
    const ProgramResult refused = Ctl({"grab", png, "dupworkspace:0,0,180"});
    EXPECT_NE(refused.exitCode, 0) << refused.output;

    studio.Terminate();
    EXPECT_EQ(studio.Wait(), 0) << log << studio.ReadAll();
}

TEST_F(AutomationProgramTest, UsageErrorsEndWithStatusTwoWithoutAProgram) {
    const ProgramResult noCommand = Ctl({});
    EXPECT_EQ(noCommand.exitCode, 2);
    EXPECT_NE(noCommand.output.find("haldorctl: no command given"), std::string::npos);
    const ProgramResult help = Ctl({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: haldorctl", 0), 0u) << help.output;
}

// Scene items read and changed by path and name: values read back, a move is stored, "remove"
// takes the item away, and a path that names no item fails.
TEST_F(AutomationProgramTest, HaldorctlReadsAndChangesSceneItemsByPath) {
    const std::string red = SolidPicture("red.png", 0, 0, 255);
    const std::string blue = SolidPicture("blue.png", 255, 0, 0);
    CachePresentation(
        Utf8ToUtf16("<configuration cur=\"0\"><placement name=\"Studio\">"
                    "<item type=\"4\" item=\"" +
                    red +
                    "\" keep_ar=\"0\" pos=\"l:0|t:0|r:0.5|b:1\"/>"
                    "<item type=\"4\" item=\"" +
                    blue +
                    "\" keep_ar=\"0\" pos=\"l:0.5|t:0|r:1|b:1\"/>"
                    "</placement></configuration>"));

    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    if (::testing::Test::HasFailure()) {
        return;
    }
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:alpha"), "255\n");
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:visible"), "1\n");
    EXPECT_EQ(ReadItem("videoitem:0:1", "prop:zorder"), "1\n");
    // The item's names, then its source's, from the dispatchers' tables: the names read above
    // are there, with how they are used, who answers them and what they take.
    const ProgramResult itemKeys = Ctl({"item", "keys"});
    ASSERT_EQ(itemKeys.exitCode, 0) << itemKeys.output;
    EXPECT_EQ(itemKeys.output.rfind("NAME ", 0), 0u) << itemKeys.output;
    for (const char* line :
         {"\nprop:alpha                        get,set  item           the opacity (a whole "
          "number from 0 to 255)\n",
          "\nprop:visible                      get,set  item           0 or 1", "\nprop:zorder ",
          "\nprop:viewid                       get      item ",
          "\nremove                            set      item ",
          "\nprop:OpWhenFinished               get,set  clip           at the clip's end: ",
          "\nprop:volume                       get,set  source ",
          "\nprop:srcitem                      get,set  source "}) {
        EXPECT_NE(itemKeys.output.find(line), std::string::npos) << line;
    }
    // The item's own names come first.
    EXPECT_LT(itemKeys.output.find("\nprop:viewid "), itemKeys.output.find("\nprop:srcitem "));
    EXPECT_EQ(Ctl({"item", "set", "videoitem:0:0", "prop:alpha", "128"}).exitCode, 0);
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:alpha"), "128\n");
    EXPECT_EQ(Ctl({"item", "set", "videoitem:0:0", "prop:alpha", "255"}).exitCode, 0);

    // The red item shows in the left half; a move is read back as written.
    const std::string png = (folder_.path() / "program.png").string();
    const auto isRed = [](const std::vector<int>& colour) {
        return colour[0] > 200 && colour[1] < 60 && colour[2] < 60;
    };
    const bool shown = GrabUntil(png, log, [&](const haldor::picture::DecodedPicture& decoded) {
        return isRed(ColourAt(decoded, 0.25, 0.25));
    });
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(shown) << "the red item never showed";
    const ProgramResult moved = Ctl({"item", "set", "videoitem:0:0", "prop:pos", "0,0.5,0.5,1"});
    ASSERT_EQ(moved.exitCode, 0) << moved.output;
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:pos"),
              "0.000000000e+00,5.000000000e-01,5.000000000e-01,1.000000000e+00\n");
    // The moved item leaves the top left quarter and shows in the bottom left one.
    const bool movedOnScreen =
        GrabUntil(png, log, [&](const haldor::picture::DecodedPicture& decoded) {
            return ColourAt(decoded, 0.25, 0.25)[0] < 60 && isRed(ColourAt(decoded, 0.25, 0.75));
        });
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    EXPECT_TRUE(movedOnScreen) << "the red item never moved on screen";
    const ProgramResult wrong = Ctl({"item", "get", "videoitem:0:7", "prop:alpha"});
    EXPECT_EQ(wrong.exitCode, 1) << wrong.output;
    EXPECT_EQ(wrong.output.rfind("haldorctl: item get videoitem:0:7 prop:alpha: 0x", 0), 0u)
        << wrong.output;
    EXPECT_EQ(Ctl({"item", "set", "videoitem:0:0", "remove", ""}).exitCode, 0);
    EXPECT_EQ(Ctl({"item", "get", "videoitem:0:1", "prop:alpha"}).exitCode, 1)
        << "one item is left";
    EXPECT_EQ(ReadItem("videoitem:0:0", "prop:item"), blue + "\n");

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// A web page of the cached presentation is shown by the browser component at its item's place
// and size: the stand-in's page paints its white background over the bottom-right quarter, which
// the item takes, and nowhere else. Its only item gives the page its size.
TEST_F(AutomationProgramTest, TheCachedScenesWebPageShowsAtItsItemsPlace) {
    CachePresentation(
        u"<configuration cur=\"0\"><placement name=\"Studio\">"
        u"<item type=\"8\" item=\"https://pages.invalid/board.html\" "
        u"pos=\"l:0.5|t:0.5|r:1|b:1\"/></placement></configuration>");
    std::string log;
    const std::unique_ptr<ChildProcess> studio = StartOnCachedScene(log);
    const std::string png = (folder_.path() / "program.png").string();
    const auto white = [](const std::vector<int>& colour) {
        return colour == std::vector<int>{255, 255, 255};
    };
    std::vector<int> outside;
    const bool shown = GrabUntil(png, log, [&](const haldor::picture::DecodedPicture& decoded) {
        outside = ColourAt(decoded, 0.25, 0.25);
        return white(ColourAt(decoded, 0.75, 0.75)) && white(ColourAt(decoded, 0.55, 0.55)) &&
               white(ColourAt(decoded, 0.95, 0.95));
    });
    EXPECT_TRUE(shown) << log;
    EXPECT_FALSE(white(outside)) << "the page covers its item only";

    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// Camera sharing switched on through the client: a program of this machine lists the studio's
// camera, subscribes to it and receives its pictures, until sharing is switched off.
TEST_F(AutomationProgramTest, ASharedCameraReachesAClientOfTheSharingService) {
    const std::string png = (folder_.path() / "program.png").string();
    std::string log;
    const std::unique_ptr<ChildProcess> studio =
        StartWithDemoCamera("l:0|t:0|r:1|b:1", 0.5, png, log);
    ASSERT_FALSE(HasFatalFailure());

    const ProgramResult on = Ctl({"set", "camshare", "1"});
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_EQ(Ctl({"get", "camshare"}).output, "1\n");
    // The user's client proves itself with the run's secret, which full trust reads.
    const ProgramResult secret = Ctl({"get", "camsharesecret"});
    ASSERT_EQ(secret.exitCode, 0) << secret.output;
    const std::u16string proof = Utf8ToUtf16(secret.output.substr(0, secret.output.find('\n')));
    // The service listens on the first free port from 2000; the one that lists this camera.
    std::unique_ptr<cameras_share_testing::ShareClient> client;
    for (WORD port = 2000; port < 3000 && !client; ++port) {
        auto candidate = std::make_unique<cameras_share_testing::ShareClient>(port);
        if (!candidate->connected() || !candidate->Prove(proof) ||
            !candidate->Send(cameras_share_testing::ListRequest())) {
            continue;
        }
        const std::optional<std::vector<BYTE>> list = candidate->Read();
        const std::vector<std::u16string> texts =
            list ? cameras_share_testing::ListTexts(*list) : std::vector<std::u16string>{};
        if (std::find(texts.begin(), texts.end(), kDemoCameraShareKey) != texts.end()) {
            client = std::move(candidate);
        }
    }
    ASSERT_TRUE(client) << "no service lists the camera";
    ASSERT_TRUE(client->Send(cameras_share_testing::Subscription(kDemoCameraShareKey)));
    EXPECT_EQ(client->Read(), cameras_share_testing::Subscription(kDemoCameraShareKey));

    const std::optional<std::vector<BYTE>> frame = client->Read();
    ASSERT_TRUE(frame.has_value());
    ASSERT_GT(frame->size(), 12u);
    EXPECT_EQ(ReadLittleEndian(frame->data()), kCamerasShareFrameTag);
    const std::uint32_t width = ReadLittleEndian(frame->data() + 4);
    const std::uint32_t height = ReadLittleEndian(frame->data() + 8);
    ASSERT_GT(width, 0u);
    ASSERT_GT(height, 0u);
    ASSERT_GE(frame->size() - 12, std::size_t{width} * height * 3);
    // The top left pixel lies above the moving box: the pattern's colour.
    EXPECT_TRUE(IsDemoCameraColour((*frame)[12], (*frame)[13], (*frame)[14]))
        << int((*frame)[12]) << "," << int((*frame)[13]) << "," << int((*frame)[14]);

    ASSERT_EQ(Ctl({"set", "camshare", "0"}).exitCode, 0);
    EXPECT_TRUE(client->ClosedByTheService());
    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

// A client replaces the scene the program shows while its camera runs: the camera keeps running
// and shows in its new place.
TEST_F(AutomationProgramTest, ASceneReplacedWhileItsCameraRunsKeepsTheCameraRunning) {
    const std::string png = (folder_.path() / "program.png").string();
    std::string log;
    const std::unique_ptr<ChildProcess> studio =
        StartWithDemoCamera("l:0|t:0|r:0.5|b:1", 0.25, png, log);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(CameraMovesBetween(png, 0, 0.5, log)) << "the camera runs before";

    const ProgramResult scene = Ctl({"get", "sceneconfig:0"});
    ASSERT_EQ(scene.exitCode, 0) << scene.output;
    std::string placement = scene.output.substr(0, scene.output.size() - 1);
    // The camera moves to the right half.
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"pos_left", "0.5"}, {"pos_right", "1"}}) {
        const std::size_t at = placement.find(" " + name + "=\"");
        ASSERT_NE(at, std::string::npos) << placement;
        const std::size_t start = at + name.size() + 3;
        placement.replace(start, placement.find('"', start) - start, value);
    }
    const ProgramResult replaced = Ctl({"set", "sceneconfig:0", placement});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.output;

    EXPECT_TRUE(GrabUntil(png, log, [](const haldor::picture::DecodedPicture& decoded) {
        return ShowsDemoCameraAt(decoded, 0.75) && !ShowsDemoCameraAt(decoded, 0.25);
    })) << "the camera shows in its new place, and no longer in its old one";
    EXPECT_TRUE(CameraMovesBetween(png, 0.5, 1, log)) << "the camera runs after";
    studio->Terminate();
    EXPECT_EQ(studio->Wait(), 0) << log << studio->ReadAll();
}

}  // namespace
