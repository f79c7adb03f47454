// What the tests of the real program share: a copy of the executable in a fresh folder with a
// fresh per-user and runtime folder, started as a user starts it, and the real command-line
// client run against it as a script runs it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/clock/test_watchdog.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_read.h"
#include "platform/module/child_process_test_support.h"
#include "platform/picture/picture_decoders.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_testing.h"
#include "platform/text/convert.h"

namespace studio_testing {

// The largest magnitude among `samples`.
inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Where the machine lacks the browser, the program runs its pages in the stand-in and says so at
// start; the tests of pages in the real browser then fail at once, saying why, instead of waiting
// for pages that never run.
inline constexpr std::string_view kRealBrowserLine = "browser: pages run in the headless Chromium";
inline constexpr std::string_view kNoBrowser =
    "the program runs its pages in the stand-in: is chromium-headless-shell installed? "
    "(scripts/setup installs it)\n";

class StudioProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all);
        std::filesystem::copy_file(HALDOR_EXECUTABLE, Program());
        std::ofstream(folder_.path() / "haldor.config") << "<configuration/>";
    }

    // The transitions the program ships with, in the folder "Haldor" below it, as beside the
    // built executable.
    void InstallShippedTransitions() const {
        const std::filesystem::path shipped =
            std::filesystem::path(HALDOR_EXECUTABLE).parent_path() / "Haldor";
        std::filesystem::copy(shipped, folder_.path() / "Haldor",
                              std::filesystem::copy_options::recursive);
    }

    std::filesystem::path Runtime() const { return folder_.path() / "run"; }
    // Writes the page `name` into the program's folder.
    void Page(const std::string& name, const std::string& markup) const {
        std::ofstream(folder_.path() / name) << markup;
    }
    // The program shows the page "shell.html" of its folder as its shell.
    void UseShellPage() const {
        std::ofstream(folder_.path() / "haldor.config")
            << "<configuration><appSettings><param key=\"startuphtml\" value=\"shell.html\"/>"
               "</appSettings></configuration>";
    }
    std::string Program() const { return (folder_.path() / "haldor").string(); }
    std::string PathOf(const std::string& name) const { return (folder_.path() / name).string(); }

    // haldorctl with `arguments`: its exit code and what it printed on either stream.
    static haldor::testing::ProgramResult Ctl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), HALDORCTL_EXECUTABLE);
        return haldor::testing::RunProgram(
            arguments, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    }

    // Starts the program on screen (the plain main dialog) with `arguments` and waits until it
    // runs; what it logged meanwhile is in log_. `launcher`, when given, starts the program: its
    // words come first.
    void StartStudio(const std::vector<std::string>& arguments = {},
                     const std::vector<std::string>& launcher = {}) {
        std::vector<std::string> command = launcher;
        command.insert(command.end(), {Program(), "-no-htmlindex"});
        command.insert(command.end(), arguments.begin(), arguments.end());
        studio_ = std::make_unique<haldor::testing::ChildProcess>(
            command, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
        ASSERT_TRUE(studio_->started()) << studio_->why();
        ASSERT_TRUE(studio_->ReadUntil("start-up: running", log_)) << log_;
    }

    // Keeps `presentation` as the one cached from the last run, in this test's per-user
    // registry database, for the program to start with.
    static void CachePresentation(const std::u16string& presentation) {
        CacheSetting(u"Placements", REG_SZ, presentation.c_str(),
                     static_cast<DWORD>((presentation.size() + 1) * sizeof(char16_t)));
    }

    // Keeps the number setting `name` (such as the output size) as the last run left it.
    static void CacheSetting(const char16_t* name, DWORD value) {
        CacheSetting(name, REG_DWORD, &value, sizeof value);
    }

    // Writes the setting `name` into the product's key of this test's per-user registry
    // database, for the program to start with.
    static void CacheSetting(const char16_t* name, DWORD type, const void* data, DWORD size) {
        registry_testing::ReopenDatabase();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Ostrel\\Haldor", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegFlushKey(key);
        RegCloseKey(key);
        registry_testing::ReopenDatabase();
    }

    // Starts recording the program to the file `name` in the test's folder, at 320x180 and 30
    // pictures a second, with `more` in the channel's configuration (`<audio bitrate="..."/>`):
    // its path.
    std::string StartRecording(const std::string& name, const std::string& more = "") const {
        const std::string file = PathOf(name);
        const haldor::testing::ProgramResult started =
            Ctl({"call", "startstream",
                 "<channel name=\"" + name + "\" filetype=\"mp4\" file=\"" + file +
                     "\"><configuration><video width=\"320\" height=\"180\" frametime=\"333333\" "
                     "bitrate=\"3000000\" />" +
                     more + "</configuration></channel>"});
        EXPECT_EQ(started.exitCode, 0) << started.output;
        return file;
    }

    static void StopRecording(const std::string& name) {
        const haldor::testing::ProgramResult stopped = Ctl({"call", "stopstream", name});
        EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
    }

    // The program records as the clock runs: a recording of some length takes that long.
    static void WaitRealTime(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // The colour (red, green, blue) at a fraction of the picture's width and height.
    using ColourAt = std::function<std::vector<int>(double fx, double fy)>;

    // Grabs the program picture into `png` until `wanted` holds for it, a moment apart, or the
    // tries run out: whether it came to hold.
    static bool GrabUntil(const std::string& png,
                          const std::function<bool(const ColourAt&)>& wanted) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::vector<BYTE> bytes;
            haldor::picture::DecodedPicture decoded;
            if (Ctl({"grab", png}).exitCode == 0 &&
                haldor::files::ReadWholeFile(Utf8ToUtf16(png), 64 << 20, &bytes) == S_OK &&
                haldor::picture::DecodePng(bytes.data(), bytes.size(), &decoded) == S_OK) {
                const ColourAt at = [&decoded](double fx, double fy) {
                    const std::size_t pixel =
                        (static_cast<std::size_t>(decoded.height * fy) * decoded.width +
                         static_cast<std::size_t>(decoded.width * fx)) *
                        4;
                    return std::vector<int>{decoded.pixels[pixel + 2], decoded.pixels[pixel + 1],
                                            decoded.pixels[pixel]};
                };
                if (wanted(at)) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // Reads the program's log until a line holds `text`.
    bool LogShows(std::string_view text) { return studio_->ReadUntil(text, log_); }

    // `haldorctl events`, once it follows: the program view's scene is switched back and forth
    // until the follower prints the change.
    static std::unique_ptr<haldor::testing::ChildProcess> FollowEvents() {
        auto events = std::make_unique<haldor::testing::ChildProcess>(
            std::vector<std::string>{HALDORCTL_EXECUTABLE, "events"});
        EXPECT_TRUE(events->started()) << events->why();
        std::string seen;
        for (int attempt = 0; attempt < 50; ++attempt) {
            const std::string scene = attempt % 2 == 0 ? "1" : "0";
            EXPECT_EQ(Ctl({"set", "scene", scene}).exitCode, 0);
            for (std::string line = events->ReadLine(std::chrono::milliseconds(200)); !line.empty();
                 line = events->ReadLine(std::chrono::milliseconds(200))) {
                seen += line + "\n";
                if (line == "OnEvent SceneChange 0 " + scene) {
                    return events;
                }
            }
        }
        ADD_FAILURE() << "the follower never followed: " << seen;
        return events;
    }

    // Whether a line of the program's events starts with `line`: among those `seen` holds
    // already (events come in no fixed order), else as the follower prints them; false when it
    // ends first. Every line read is added to `seen`.
    static bool EventFollows(haldor::testing::ChildProcess& events, const std::string& line,
                             std::string& seen) {
        if (seen.rfind(line, 0) == 0 || seen.find("\n" + line) != std::string::npos) {
            return true;
        }
        return haldor::testing::WaitUntil([&] {
            const std::string next = events.ReadLine(std::chrono::milliseconds(200));
            seen += next + "\n";
            return next.rfind(line, 0) == 0;
        });
    }

    // Ends the program as Ctrl-C does; it ends in order, with status 0.
    void StopStudio() {
        studio_->Terminate();
        EXPECT_EQ(studio_->Wait(), 0) << log_ << studio_->ReadAll();
    }

    haldor::testing::TemporaryFolder folder_;
    haldor::environment::testing::ScopedVariable home_{"HALDOR_HOME",
                                                       (folder_.path() / "home").string()};
    haldor::environment::testing::ScopedVariable runtime_{"XDG_RUNTIME_DIR", Runtime().string()};
    // Pages run in the in-process stand-in: these tests are about other things, and a browser
    // process of each program would only cost time (browser_program_test.cpp runs the real one).
    haldor::environment::testing::ScopedVariable browser_{"HALDOR_BROWSER", "scripted"};
    std::unique_ptr<haldor::testing::ChildProcess> studio_;
    std::string log_;
};

}  // namespace studio_testing
