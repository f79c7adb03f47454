// Pages in the real program on the machine's headless Chromium, as a user meets them: the shell
// and its panels run their scripts and call the host, browser sources added with haldorctl show
// in the program picture over the scene, move, change when the host runs a script in them, are
// refused what their level does not allow, and come back when their renderer is killed; the
// program leaves no browser behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/studio_program_test_support.h"
#include "platform/files/file_read.h"
#include "platform/picture/picture_decoders.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::ProgramResult;
using haldor::testing::WaitUntil;
using studio_testing::kNoBrowser;
using studio_testing::kRealBrowserLine;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;  // BGRA
    struct Pixel {
        int b, g, r;
        bool operator==(const Pixel&) const = default;
    };
    Pixel At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

bool IsGreen(const Picture::Pixel& p) {
    return p.g > 230 && p.r < 30 && p.b < 30;
}

// The program with its shell page and view panels, which are pages of the program's folder.
class BrowserProgramTest : public studio_testing::StudioProgramTest {
protected:
    void SetUp() override {
        StudioProgramTest::SetUp();
        Page("shell.html",
             "<html><body><script>"
             "js_to_c('shell page: its script runs; AppGetProperty is a ' +"
             "        typeof AppGetProperty);"
             "js_to_c('shell page: the version is ' + AppGetProperty('version'));"
             "window.addEventListener('message', function (e) { js_to_c(String(e.data)); });"
             "</script>"
             // A frame of the shell's own origin, and one of another (a sandboxed frame's origin
             // is its own): each calls the host, then tells the shell what its call returned.
             "<iframe srcdoc=\"" +
                 FrameCalling("own frame") +
                 "\"></iframe>"
                 "<iframe sandbox='allow-scripts' srcdoc=\"" +
                 FrameCalling("cross-origin frame") + "\"></iframe></body></html>");
        for (const char* panel : {"zorvicpanel0.html", "zorvicpanel1.html"}) {
            Page(panel,
                 "<script>function OnInitDone() {"
                 " js_to_c('panel page: OnInitDone runs in the page'); }</script>");
        }
        UseShellPage();
    }

    // A frame's script that logs through the host and passes the version the host gave it to
    // the shell, which logs it.
    static std::string FrameCalling(const std::string& frame) {
        return "<script>js_to_c('" + frame +
               ": its call is served');"
               "parent.postMessage('" +
               frame +
               ": the version is ' +"
               " AppGetProperty('version'), '*');</script>";
    }

    // The machine's browser, not the stand-in the other program tests choose.
    haldor::environment::testing::ScopedVariable realBrowser_{"HALDOR_BROWSER", std::nullopt};
    haldor::testing::Watchdog watchdog_{std::chrono::seconds(240)};
};

// One program for every test of browser sources, showing the sample presentation at 1280x720
// without the shell; each test adds sources of its own to the scene.
class BrowserSourcesProgramTest : public ::testing::Test {
protected:
    struct Studio {
        haldor::testing::TemporaryFolder folder;
        haldor::environment::testing::ScopedVariable home{"HALDOR_HOME",
                                                          (folder.path() / "home").string()};
        haldor::environment::testing::ScopedVariable runtime{"XDG_RUNTIME_DIR",
                                                             (folder.path() / "run").string()};
        haldor::environment::testing::ScopedVariable browser{"HALDOR_BROWSER", std::nullopt};
        std::unique_ptr<haldor::testing::ChildProcess> program;
        std::string log;
    };

    static void SetUpTestSuite() {
        studio_ = new Studio();
        const std::filesystem::path& folder = studio_->folder.path();
        std::filesystem::create_directory(folder / "run");
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        std::filesystem::copy_file(HALDOR_EXECUTABLE, folder / "haldor");
        std::ofstream(folder / "haldor.config") << "<configuration/>";
        studio_->program = std::make_unique<haldor::testing::ChildProcess>(
            std::vector<std::string>{(folder / "haldor").string(), "-no-htmlindex",
                                     std::string("p:sceneconfig=") + HALDOR_SAMPLE_SHOW,
                                     "p:resolution=1280,720"},
            haldor::testing::ChildProcessOptions{.mergeStandardError = true});
        ASSERT_TRUE(studio_->program->ReadUntil("start-up: running", studio_->log)) << studio_->log;
    }
    void SetUp() override {
        ASSERT_NE(studio_->log.find(kRealBrowserLine), std::string::npos)
            << kNoBrowser << studio_->log;
    }
    static void TearDownTestSuite() {
        studio_->program->Terminate();
        EXPECT_EQ(studio_->program->Wait(), 0) << studio_->log << studio_->program->ReadAll();
        delete std::exchange(studio_, nullptr);
    }

    static std::string PathOf(const std::string& name) {
        return (studio_->folder.path() / name).string();
    }
    static void Page(const std::string& name, const std::string& markup) {
        std::ofstream(PathOf(name)) << markup;
    }
    static ProgramResult Ctl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), HALDORCTL_EXECUTABLE);
        return haldor::testing::RunProgram(
            arguments, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    }
    static bool LogShows(std::string_view text) {
        return studio_->program->ReadUntil(text, studio_->log);
    }

    static std::string ItemValue(const std::string& item, const std::string& name) {
        const ProgramResult value = Ctl({"item", "get", item, name});
        std::string text = value.exitCode == 0 ? value.output : std::string();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }

    // How many items the shown scene holds.
    static int ItemCount() {
        int count = 0;
        while (!ItemValue("videoitem:0:" + std::to_string(count), "prop:id").empty()) {
            ++count;
        }
        return count;
    }

    // Adds the page `name` of the program's folder as a browser source of the shown scene; the
    // path of the item that shows it (the scene's last), once its page runs.
    static std::string AddSource(const std::string& name) {
        const int position = ItemCount();
        const ProgramResult added = Ctl({"call", "addurl", PathOf(name)});
        EXPECT_EQ(added.exitCode, 0) << added.output;
        std::string item;
        EXPECT_TRUE(WaitUntil([&] {
            if (item.empty()) {
                const std::string id =
                    ItemValue("videoitem:0:" + std::to_string(position), "prop:id");
                item = id.empty() ? "" : "videoitem:" + id;
            }
            return !item.empty() && std::atol(ItemValue(item, "BrowserRenderPID").c_str()) > 0;
        }));
        return item;
    }

    static std::optional<Picture> Grab() {
        const std::string file = PathOf("program.png");
        if (Ctl({"grab", file}).exitCode != 0) {
            return std::nullopt;
        }
        std::vector<BYTE> bytes;
        haldor::picture::DecodedPicture decoded;
        if (FAILED(haldor::files::ReadWholeFile(Utf8ToUtf16(file), 64 << 20, &bytes)) ||
            FAILED(haldor::picture::DecodePng(bytes.data(), bytes.size(), &decoded))) {
            return std::nullopt;
        }
        return Picture{decoded.width, decoded.height, std::move(decoded.pixels)};
    }

    // Where the item shows in the 1280x720 program picture: left, top, right, bottom.
    static std::array<int, 4> Place(const std::string& item) {
        std::array<int, 4> place{};
        std::istringstream fractions(ItemValue(item, "prop:pos"));
        for (int side = 0; side < 4; ++side) {
            double fraction = 0;
            char comma = 0;
            fractions >> fraction;
            fractions >> comma;
            place[side] = static_cast<int>(fraction * (side % 2 == 0 ? 1280 : 720));
        }
        return place;
    }

    // Grabs until the picture's pixel at the middle of `item` satisfies `check`.
    template <class Check>
    static bool ItemShows(const std::string& item, Check check) {
        const std::array<int, 4> place = Place(item);
        const int x = (place[0] + place[2]) / 2;
        const int y = (place[1] + place[3]) / 2;
        return WaitUntil([&] {
            const std::optional<Picture> picture = Grab();
            return picture && picture->width > x && picture->height > y && check(picture->At(x, y));
        });
    }

    static Studio* studio_;
    haldor::testing::Watchdog watchdog_{std::chrono::seconds(180)};
};

BrowserSourcesProgramTest::Studio* BrowserSourcesProgramTest::studio_ = nullptr;

// The shell page and the view panels are the program's own pages: their scripts run, they call
// the host's functions and get its answers, and the host's "OnInitDone" reaches the function the
// panel's script defined. A frame of the shell's own origin is served too; a frame of another
// origin is refused. Closing the program leaves no browser and no profile behind.
TEST_F(BrowserProgramTest, TheShellRunsItsScriptsAndCallsTheHostAndAnotherOriginsFrameIsRefused) {
    std::vector<std::string> command = {Program(), "-htmlpanel"};
    studio_ = std::make_unique<haldor::testing::ChildProcess>(
        command, haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio_->started()) << studio_->why();
    ASSERT_TRUE(LogShows("browser: pages run in the ")) << log_;
    ASSERT_NE(log_.find(kRealBrowserLine), std::string::npos) << kNoBrowser << log_;
    ASSERT_TRUE(LogShows("panel page: OnInitDone runs in the page")) << log_;
    ASSERT_TRUE(LogShows("start-up: running")) << log_;
    // The shell's lines may come before the program runs or, on a busy machine, after.
    const auto shows = [&](const std::string& text) {
        return log_.find(text) != std::string::npos || LogShows(text);
    };
    EXPECT_TRUE(shows("shell page: its script runs; AppGetProperty is a function")) << log_;
    const ProgramResult version = Ctl({"get", "version"});
    ASSERT_EQ(version.exitCode, 0) << version.output;
    const std::string value = version.output.substr(0, version.output.find('\n'));
    EXPECT_TRUE(shows("shell page: the version is " + value)) << value << " in\n" << log_;

    // The shell is an HTML dialog: its own origin's frame is served, another origin's frame is
    // refused (the function answers nothing) and its call does nothing.
    EXPECT_TRUE(shows("own frame: the version is " + value)) << log_;
    EXPECT_NE(log_.find("own frame: its call is served"), std::string::npos) << log_;
    ASSERT_TRUE(shows("cross-origin frame: the version is undefined")) << log_;
    EXPECT_EQ(log_.find("cross-origin frame: its call is served"), std::string::npos) << log_;

    StopStudio();
    studio_.reset();
    const std::filesystem::path profiles = Runtime() / "haldor";
    for (const auto& entry : std::filesystem::directory_iterator(profiles)) {
        EXPECT_NE(entry.path().filename().string().rfind("browser-profile-", 0), 0u)
            << entry.path();
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(cmdline)), {});
        EXPECT_EQ(line.find(Runtime().string()), std::string::npos)
            << "left running: " << entry.path();
    }
}

// The shell is an HTML dialog: its page asks the running program for the size of movies. A
// well-formed movie answers its size; a compressed one whose header claims 2 GiB over a body
// that does not inflate answers nothing, at once, without the program reading or allocating
// what the header claims.
TEST_F(BrowserProgramTest, TheShellPageReadsAMoviesSizeAndACraftedMovieAnswersNothing) {
    const std::string movie = (folder_.path() / "movie.swf").string();
    const std::string crafted = (folder_.path() / "crafted.swf").string();
    // "FWS", version 10, length 29, frame 0..11000 x 0..8000 twips in 15-bit fields, and the
    // bytes after the frame that a movie always has.
    std::ofstream(movie, std::ios::binary)
        << std::string("FWS\x0A\x1D\x00\x00\x00\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 17)
        << std::string(12, '\0');
    // "CWS", a length of 2 GiB less 16, and a body that is no zlib stream.
    std::ofstream(crafted, std::ios::binary)
        << std::string("CWS\x0A\xF0\xFF\xFF\x7F", 8) << std::string(4096, '\xFF');
    Page("shell.html",
         "<html><body><script>"
         "js_to_c('movie size: ' + GetSwfSize('" +
             movie +
             "'));"
             "js_to_c('crafted size: ' + GetSwfSize('" +
             crafted + "'));</script></body></html>");
    studio_ = std::make_unique<haldor::testing::ChildProcess>(
        std::vector<std::string>{Program(), "-htmlpanel"},
        haldor::testing::ChildProcessOptions{.mergeStandardError = true});
    ASSERT_TRUE(studio_->started()) << studio_->why();
    ASSERT_TRUE(LogShows("browser: pages run in the ")) << log_;
    ASSERT_NE(log_.find(kRealBrowserLine), std::string::npos) << kNoBrowser << log_;
    const auto shows = [&](const std::string& text) {
        return log_.find(text) != std::string::npos || LogShows(text);
    };
    EXPECT_TRUE(shows("movie size: 550,400")) << log_;
    EXPECT_TRUE(shows("crafted size: null")) << log_;
    ASSERT_TRUE(shows("start-up: running")) << log_;
    StopStudio();
}

// A transparent page with a CSS animation, added as a browser source: it shows over the scene
// behind it, which shows through wherever the page paints nothing, and it moves between grabs.
TEST_F(BrowserSourcesProgramTest, AnAnimatedTransparentSourceShowsOverTheSceneAndMoves) {
    Page("animated.html",
         "<html><body style='margin:0;background:transparent'><style>"
         "@keyframes slide{from{left:0}to{left:90%}}"
         "#box{position:absolute;top:0;width:10%;height:20%;background:#00ff00;"
         "animation:slide 2s linear infinite alternate}</style><div id=box></div></body></html>");
    const std::optional<Picture> scene = Grab();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->width, 1280);
    const std::string item = AddSource("animated.html");
    ASSERT_FALSE(item.empty());
    const std::array<int, 4> place = Place(item);
    ASSERT_LT(place[0], place[2]);
    ASSERT_LT(place[1], place[3]);

    // The box's left edge along the page's first rows.
    const auto boxAt = [&place](const Picture& picture) {
        for (int x = place[0]; x < place[2]; ++x) {
            if (IsGreen(picture.At(x, place[1] + 2))) {
                return x;
            }
        }
        return -1;
    };
    std::optional<Picture> first;
    ASSERT_TRUE(WaitUntil([&] {
        first = Grab();
        return first && boxAt(*first) >= 0;
    }));
    const int firstAt = boxAt(*first);
    // Below the box the page paints nothing: the scene is what shows there.
    const int boxBottom = place[1] + (place[3] - place[1]) / 4;
    for (int y = boxBottom; y < place[3]; y += 37) {
        for (int x = place[0]; x < place[2]; x += 53) {
            EXPECT_EQ(first->At(x, y), scene->At(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(WaitUntil([&] {
        const std::optional<Picture> later = Grab();
        return later && boxAt(*later) >= 0 && boxAt(*later) != firstAt;
    }));
}

// A script the host runs in a source's page (its "BrowserJs" setting) changes the page, and the
// program picture shows the change.
TEST_F(BrowserSourcesProgramTest, AScriptTheHostRunsShowsInTheProgramPicture) {
    Page("blue.html", "<html><body style='background:#0000ff'></body></html>");
    const std::string item = AddSource("blue.html");
    ASSERT_FALSE(item.empty());
    ASSERT_TRUE(
        ItemShows(item, [](const Picture::Pixel& p) { return p.b > 230 && p.r < 30 && p.g < 30; }));
    const ProgramResult set =
        Ctl({"item", "set", item, "prop:BrowserJs", "document.body.style.background = '#ff00ff'"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    EXPECT_TRUE(ItemShows(
        item, [](const Picture::Pixel& p) { return p.r > 230 && p.b > 230 && p.g < 30; }));
}

// A web page's level does not reach a function of full trust: the host refuses the page's call
// and the page hears that it was refused, however it asks.
TEST_F(BrowserSourcesProgramTest, APageBelowFullTrustIsRefusedAFullTrustFunction) {
    Page("asking.html",
         "<html><body style='margin:0;background:#808080'><script>"
         "function OnAsyncCallback(id, status) {"
         "  document.body.style.background = status == -2147024891 ? '#ff0000' : '#00ff00'; }"
         "AppCallFuncAsync('stopstream', 'record');"
         "</script></body></html>");
    const std::string item = AddSource("asking.html");
    ASSERT_FALSE(item.empty());
    EXPECT_TRUE(
        ItemShows(item, [](const Picture::Pixel& p) { return p.r > 230 && p.g < 30 && p.b < 30; }));
}

// A renderer killed during the show: the log says so, the source loads again in a new renderer
// and shows its page again.
TEST_F(BrowserSourcesProgramTest, AKilledRendererIsReportedAndTheSourceComesBack) {
    Page("yellow.html", "<html><body style='background:#ffff00'></body></html>");
    const std::string item = AddSource("yellow.html");
    ASSERT_FALSE(item.empty());
    const long renderer = std::atol(ItemValue(item, "BrowserRenderPID").c_str());
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(LogShows("lost its renderer (killed)")) << studio_->log;
    EXPECT_TRUE(WaitUntil([&] {
        const long now = std::atol(ItemValue(item, "BrowserRenderPID").c_str());
        return now > 0 && now != renderer && ItemValue(item, "BrowserLoadStatus") == "loaded";
    }));
    EXPECT_TRUE(ItemShows(
        item, [](const Picture::Pixel& p) { return p.r > 230 && p.g > 230 && p.b < 30; }));
}

}  // namespace
