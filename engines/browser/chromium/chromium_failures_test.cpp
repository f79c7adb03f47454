// Pages that go wrong on the real browser: one whose script never ends and one whose renderer is
// killed are reported to the host, hold up none of its calls, and show again at the next load.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engines/browser/chromium/chromium_engine_test_support.h"
#include "platform/module/child_process_test_support.h"

namespace haldor::chromium::testing {
namespace {

using browser_testing::RecordingHost;

class ChromiumFailuresTest : public ChromiumEngineTest {
protected:
    // The page shows green once the host loads it again.
    static bool ShowsAgain(ICefBrowser* browser, const RecordingHost& host) {
        Load(browser, u"http://page.test/again", u"<body style='background:#0f0'></body>");
        return FrameShows(host, [](const std::vector<BYTE>& frame) {
            const Pixel p = PixelAt(frame, 32, 10, 10);
            return p.g == 255 && p.r == 0 && p.a == 255;
        });
    }
};

// A script that never ends: the host's calls still return at once, the host hears that the page
// stopped answering (and a load error), and the next load shows.
TEST_F(ChromiumFailuresTest, APageThatNeverAnswersIsReportedAndTheNextLoadShows) {
    browser_testing::SetUnresponsiveAfter(1500);
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(32, 18, false));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/loop",
         u"<body style='background:#f00'><script>"
         u"addEventListener('load', () => setTimeout(() => {"
         u"  document.title = 'looping'; setTimeout(() => { for (;;) {} }, 20); }, 20));"
         u"</script></body>");
    ASSERT_TRUE(Heard(*host, "Title looping"));
    // The page is stuck in its loop now: nothing the host asks of it waits for it (a call that
    // did would never return).
    Run(browser.Get(), u"document.title = 'x';");
    EXPECT_EQ(browser->Resize(40, 20), S_OK);
    EXPECT_EQ(browser->Resize(32, 18), S_OK);
    ASSERT_TRUE(Heard(*host, "Unresponsive"));
    EXPECT_TRUE(Heard(*host, "LoadError http://page.test/loop -7"));
    EXPECT_TRUE(ShowsAgain(browser.Get(), *host));
    browser_testing::SetUnresponsiveAfter(0);
}

// A renderer killed during a show: the host hears that the page's process ended, and the next
// load shows again in a new renderer.
TEST_F(ChromiumFailuresTest, AKilledRendererIsReportedAndTheNextLoadShows) {
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(32, 18, false));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/victim", u"<body style='background:#00f'></body>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/victim"));
    DWORD renderer = 0;
    ASSERT_TRUE(haldor::testing::WaitUntil(
        [&] { return browser->GetRenderProcessId(&renderer) == S_OK && renderer != 0; }));
    ASSERT_EQ(kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(Heard(*host, "ProcessGone 1"));
    EXPECT_TRUE(Heard(*host, "LoadError http://page.test/victim"));
    EXPECT_TRUE(ShowsAgain(browser.Get(), *host));
    DWORD fresh = 0;
    EXPECT_TRUE(haldor::testing::WaitUntil([&] {
        return browser->GetRenderProcessId(&fresh) == S_OK && fresh != 0 && fresh != renderer;
    }));
}

// The browser whose command line names `profile`, and every process it started.
std::vector<pid_t> ProcessesOfProfile(const std::filesystem::path& profile) {
    std::vector<std::pair<pid_t, pid_t>> parents;  // process, parent
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const auto process = static_cast<pid_t>(std::stol(name));
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(cmdline)), {});
        if (line.find(profile.string()) != std::string::npos) {
            found.push_back(process);
        }
        std::ifstream stat(entry.path() / "stat");
        const std::string status((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t end = status.rfind(')');
        if (end != std::string::npos) {
            std::istringstream fields(status.substr(end + 2));
            std::string state;
            pid_t parent = 0;
            fields >> state >> parent;
            parents.emplace_back(process, parent);
        }
    }
    for (std::size_t at = 0; at < found.size(); ++at) {
        for (const auto& [process, parent] : parents) {
            if (parent == found[at]) {
                found.push_back(process);
            }
        }
    }
    return found;
}

// Shut down, the component leaves no process of the browser and no profile behind, without
// needing the browser's help: here every process of it is stopped, so none could answer a request
// to close or end by itself. No browser is made after it.
TEST_F(ChromiumFailuresTest, ShutDownLeavesNoBrowserBehind) {
    ComPtr<ICefBrowserManager> manager;
    ASSERT_EQ(
        CoCreateInstance(CLSID_CefBrowserManager, nullptr, CLSCTX_ALL, uuidof<ICefBrowserManager>(),
                         reinterpret_cast<void**>(manager.GetAddressOf())),
        S_OK);
    ASSERT_EQ(manager->Initialize(nullptr), S_OK);
    OwnedBstr version;
    ASSERT_EQ(manager->GetVersion(version.Receive()), S_OK);
    EXPECT_EQ(TextOf(version.Get()).rfind(u"Chrome/", 0), 0u);
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(32, 18));
    Load(browser.Get(), u"http://page.test/last", u"<p>last</p>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/last"));

    std::vector<std::filesystem::path> profiles;
    const std::filesystem::path runtime =
        std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "haldor";
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
        if (entry.path().filename().string().rfind("browser-profile-", 0) == 0) {
            profiles.push_back(entry.path());
        }
    }
    ASSERT_EQ(profiles.size(), 1u);
    const std::vector<pid_t> processes = ProcessesOfProfile(profiles[0]);
    EXPECT_GE(processes.size(), 3u) << "the browser with its helpers and the page's renderer";
    for (const pid_t process : processes) {
        kill(process, SIGSTOP);
    }

    ASSERT_EQ(manager->Shutdown(), S_OK);
    for (const pid_t process : processes) {
        EXPECT_TRUE(haldor::testing::ProcessEnds(process)) << process;
    }
    EXPECT_FALSE(std::filesystem::exists(profiles[0]));
    ComPtr<ICefBrowser> late;
    EXPECT_EQ(manager->CreateBrowser(late.GetAddressOf()), E_UNEXPECTED);
}

}  // namespace
}  // namespace haldor::chromium::testing
