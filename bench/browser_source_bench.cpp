// A browser source on the machine's headless Chromium: a 1280 x 720 offscreen page at 30 frames a
// second whose frames go to a callback that takes them as the render engine's browser objects do
// (a copy, premultiplied), for ten seconds of real time after the page has loaded:
//  - an animated page (a lower third: a box sliding across, a ticker line, a pulsing badge), and
//  - a static page (the same lower third standing still).
// Figures: frames_per_second delivered; the share of one core used by this process (taking,
// decoding and copying the frames), by the browser process, its graphics process, the page's
// renderer and the rest of the browser's helpers, and in all; the memory of the browser's
// processes (their proportional set size, MiB). Run it as the program runs on a two-core
// machine, on a quiet machine:
//   taskset -c 0,1 build/bench/bench/browser_source_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engines/browser/browser_component.h"
#include "engines/browser/owned_bstr.h"
#include "engines/render/picture_blend.h"
#include "platform/com/class_table.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/files/file_read.h"
#include "platform/text/convert.h"

namespace {

constexpr char16_t kLowerThird[] =
    u"<html><body style='margin:0;background:transparent;font:40px sans-serif'><style>"
    u"#bar{position:absolute;left:80px;top:540px;width:1120px;height:110px;"
    u"background:linear-gradient(90deg,#123 0%,#246 100%);color:#fff}"
    u"#name{position:absolute;left:30px;top:12px}"
    u"#ticker{position:absolute;left:30px;top:64px;font-size:26px;white-space:nowrap}"
    u"#badge{position:absolute;right:20px;top:20px;width:70px;height:70px;border-radius:35px;"
    u"background:#e33}"
    u"#slide{position:absolute;left:0;top:40px;width:160px;height:90px;background:#fc0}"
    u"</style><div id=slide></div><div id=bar><div id=name>Haldor studio: evening show</div>"
    u"<div id=ticker>Next: the weather, the scores, and the studio guests of the week</div>"
    u"<div id=badge></div></div>";

constexpr char16_t kMotion[] =
    u"<style>@keyframes slide{from{left:0}to{left:1120px}}"
    u"@keyframes ticker{from{left:30px}to{left:-400px}}"
    u"@keyframes pulse{from{opacity:1}to{opacity:.3}}"
    u"#slide{animation:slide 4s linear infinite alternate}"
    u"#ticker{animation:ticker 6s linear infinite}"
    u"#badge{animation:pulse 1s ease-in-out infinite alternate}</style>";

// Takes frames as a render object does: a copy of the pixels, premultiplied.
class FrameTaker final : public ComObject<ICefBrowserRenderCB> {
public:
    HRESULT OnPaint(const BYTE* pixels, LONG width, LONG height) override {
        frame_.resize(static_cast<std::size_t>(width) * height);
        std::memcpy(frame_.data(), pixels, frame_.size() * 4);
        for (LONG y = 0; y < height; ++y) {
            haldor::render::PremultiplyRow(frame_.data() + static_cast<std::size_t>(y) * width,
                                           width);
        }
        ++frames;
        return S_OK;
    }
    HRESULT OnAcceleratedPaint(HANDLE, LONG, LONG, LONG) override { return E_NOTIMPL; }

    std::atomic<unsigned> frames{0};

private:
    std::vector<std::uint32_t> frame_;
};

struct ProcessFigures {
    std::string kind;  // "browser", "gpu-process", "renderer", "helper"
    double cpuSeconds = 0;
    double pssMiB = 0;
};

// A kernel file of a process; empty when it went away meanwhile.
std::string ReadFile(const std::filesystem::path& path) {
    std::string text;
    if (FAILED(haldor::files::ReadWholeFile(Utf8ToUtf16(path.string()), 1 << 20, &text))) {
        text.clear();
    }
    return text;
}

// Every process this one started and their descendants, with their kind, CPU time and memory.
std::map<pid_t, ProcessFigures> BrowserProcesses() {
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = ReadFile(entry.path() / "stat");
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(end + 2));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        parents[static_cast<pid_t>(std::stol(name))] = parent;
    }
    std::map<pid_t, ProcessFigures> found;
    std::vector<pid_t> frontier = {getpid()};
    while (!frontier.empty()) {
        const pid_t at = frontier.back();
        frontier.pop_back();
        for (const auto& [process, parent] : parents) {
            if (parent != at) {
                continue;
            }
            frontier.push_back(process);
            const std::filesystem::path folder = "/proc/" + std::to_string(process);
            const std::string command = ReadFile(folder / "cmdline");
            ProcessFigures figures;
            // Helpers started by the browser's zygote rewrite their command line as one text with
            // blanks between the arguments.
            const std::size_t type = command.find("--type=");
            figures.kind =
                type == std::string::npos
                    ? "browser"
                    : command.substr(type + 7,
                                     command.find_first_of(std::string("\0 ", 2), type) - type - 7);
            if (figures.kind != "browser" && figures.kind != "gpu-process" &&
                figures.kind != "renderer") {
                figures.kind = "helper";
            }
            const std::string stat = ReadFile(folder / "stat");
            std::istringstream fields(stat.substr(stat.rfind(')') + 2));
            std::string skip;
            unsigned long long user = 0, system = 0;
            for (int field = 3; field < 14; ++field) {
                fields >> skip;
            }
            fields >> user >> system;
            figures.cpuSeconds = static_cast<double>(user + system) / sysconf(_SC_CLK_TCK);
            std::istringstream rollup(ReadFile(folder / "smaps_rollup"));
            for (std::string line; std::getline(rollup, line);) {
                if (line.rfind("Pss:", 0) == 0) {
                    figures.pssMiB = std::stod(line.substr(4)) / 1024;
                }
            }
            found[process] = figures;
        }
    }
    return found;
}

double OwnCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

void BrowserSource(benchmark::State& state, bool animated) {
    SetBrowserEngine(BrowserEngine::Chromium);
    RegisterBrowserComponent();
    ComPtr<ICefBrowserManager> manager;
    if (FAILED(CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL,
                                uuidof<ICefBrowserManager>(),
                                reinterpret_cast<void**>(manager.GetAddressOf()))) ||
        FAILED(manager->Initialize(nullptr))) {
        state.SkipWithError("no browser component");
        return;
    }
    ComPtr<ICefBrowser> browser;
    manager->CreateBrowser(browser.GetAddressOf());
    ComPtr<FrameTaker> taker(new FrameTaker());
    if (!browser) {
        state.SkipWithError("no browser (is chromium-headless-shell installed?)");
        return;
    }
    browser->SetRenderCallback(taker.Get());
    OwnedBstr configuration(
        u"<configuration windowless_frame_rate=\"30\"><window type=\"offscreen\" "
        u"transparent=\"1\" cx=\"1280\" cy=\"720\"/></configuration>");
    browser->Create(configuration.Get());
    OwnedBstr base(u"http://bench.test/");
    OwnedBstr page(std::u16string(kLowerThird) + (animated ? kMotion : u""));
    browser->LoadString(base.Get(), page.Get());
    // The page loads and settles.
    std::this_thread::sleep_for(std::chrono::seconds(3));

    constexpr double kSeconds = 10;
    for (auto _ : state) {
        const std::map<pid_t, ProcessFigures> before = BrowserProcesses();
        const double ownBefore = OwnCpuSeconds();
        const unsigned framesBefore = taker->frames.load();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const unsigned frames = taker->frames.load() - framesBefore;
        const double own = OwnCpuSeconds() - ownBefore;
        const std::map<pid_t, ProcessFigures> after = BrowserProcesses();
        std::map<std::string, double> cpu;
        double memory = 0;
        for (const auto& [process, figures] : after) {
            const auto earlier = before.find(process);
            cpu[figures.kind] +=
                figures.cpuSeconds - (earlier != before.end() ? earlier->second.cpuSeconds : 0);
            memory += figures.pssMiB;
        }
        state.counters["frames_per_second"] = frames / wall;
        state.counters["core_share_this_process"] = own / wall;
        double all = own;
        for (const char* kind : {"browser", "gpu-process", "renderer", "helper"}) {
            state.counters[std::string("core_share_") + kind] = cpu[kind] / wall;
            all += cpu[kind];
        }
        state.counters["core_share_all"] = all / wall;
        state.counters["browser_memory_mib"] = memory;
    }
    browser->SetRenderCallback(nullptr);
    browser.Reset();
    manager->Shutdown();
}

void AnimatedPage(benchmark::State& state) {
    BrowserSource(state, true);
}
void StaticPage(benchmark::State& state) {
    BrowserSource(state, false);
}

BENCHMARK(AnimatedPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(StaticPage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
