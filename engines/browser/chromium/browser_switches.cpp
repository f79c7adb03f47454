#include "engines/browser/chromium/browser_switches.h"

#include <algorithm>
#include <array>

#include "platform/text/convert.h"

namespace haldor::chromium {

namespace {

// Switch names (without "--") the component sets itself or that would hand control elsewhere.
constexpr std::array<std::string_view, 20> kReservedSwitches = {
    "remote-debugging-pipe",
    "remote-debugging-port",
    "remote-debugging-address",
    "remote-debugging-io-pipes",
    "remote-allow-origins",
    "user-data-dir",
    "no-sandbox",
    "disable-setuid-sandbox",
    "headless",
    "enable-begin-frame-control",
    "run-all-compositor-stages-before-draw",
    "single-process",
    "no-zygote",
    "renderer-cmd-prefix",
    "gpu-launcher",
    "utility-cmd-prefix",
    "browser-subprocess-path",
    "load-extension",
    "disable-web-security",
    "user-agent",
};

std::string_view SwitchName(std::string_view word) {
    word.remove_prefix(2);
    return word.substr(0, word.find('='));
}

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

}  // namespace

std::vector<std::string> BrowserArguments(const BrowserLaunch& launch) {
    std::vector<std::string> arguments = {
        launch.executable,
        "--headless",
        "--remote-debugging-pipe",
        "--user-data-dir=" + launch.profileFolder,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-gpu",
        "--enable-begin-frame-control",
        "--run-all-compositor-stages-before-draw",
        "--disable-new-content-rendering-timeout",
        // A page's frames are one renderer's to run, so one session sees them all and a page's
        // calls name the frame that made them; the host judges each frame by its address.
        "--disable-site-isolation-trials",
        "--disable-features=IsolateOrigins,site-per-process,Translate,MediaRouter",
        // Shown pages are never in the background: their timers and animations keep time.
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows",
        // Overlays play their alerts and clips without a click.
        "--autoplay-policy=no-user-gesture-required",
        // Colours reach the pictures as the page wrote them.
        "--force-color-profile=srgb",
    };
    if (!launch.sandbox) {
        arguments.push_back("--no-sandbox");
    }
    if (launch.fileAccessFromFiles) {
        arguments.push_back("--allow-file-access-from-files");
    }
    if (!launch.userAgent.empty()) {
        arguments.push_back("--user-agent=" + launch.userAgent);
    }
    arguments.insert(arguments.end(), launch.extraSwitches.begin(), launch.extraSwitches.end());
    return arguments;
}

std::vector<std::string> AllowedConfiguredSwitches(std::u16string_view commandText) {
    std::vector<std::string> allowed;
    std::size_t at = 0;
    while (at < commandText.size()) {
        while (at < commandText.size() && IsWhiteSpace(commandText[at])) {
            ++at;
        }
        std::size_t end = at;
        while (end < commandText.size() && !IsWhiteSpace(commandText[end])) {
            ++end;
        }
        const std::string word = Utf16ToUtf8(commandText.substr(at, end - at));
        at = end;
        if (word.size() <= 2 || word.compare(0, 2, "--") != 0) {
            continue;
        }
        const std::string_view name = SwitchName(word);
        if (name.empty() || std::find(kReservedSwitches.begin(), kReservedSwitches.end(), name) !=
                                kReservedSwitches.end()) {
            continue;
        }
        allowed.push_back(word);
    }
    return allowed;
}

}  // namespace haldor::chromium
