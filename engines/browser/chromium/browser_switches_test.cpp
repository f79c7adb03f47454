#include "engines/browser/chromium/browser_switches.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace haldor::chromium {
namespace {

bool Has(const std::vector<std::string>& arguments, const std::string& argument) {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

// The browser talks only over its stream and keeps only its own profile; the sandbox goes only
// when asked.
TEST(BrowserSwitchesTest, TheBrowserTalksOnlyOverItsStream) {
    BrowserLaunch launch;
    launch.executable = "/usr/lib/chromium/chromium-headless-shell";
    launch.profileFolder = "/run/user/1/haldor/browser-profile-1-x";
    launch.extraSwitches = {"--lang=de"};
    const std::vector<std::string> arguments = BrowserArguments(launch);
    EXPECT_EQ(arguments.front(), launch.executable);
    EXPECT_TRUE(Has(arguments, "--remote-debugging-pipe"));
    EXPECT_TRUE(Has(arguments, "--user-data-dir=" + launch.profileFolder));
    EXPECT_TRUE(Has(arguments, "--disable-background-networking"));
    EXPECT_TRUE(Has(arguments, "--enable-begin-frame-control"));
    EXPECT_TRUE(Has(arguments, "--lang=de"));
    EXPECT_FALSE(Has(arguments, "--no-sandbox"));
    EXPECT_TRUE(std::none_of(arguments.begin(), arguments.end(), [](const std::string& a) {
        return a.rfind("--remote-debugging-port", 0) == 0;
    }));
    launch.sandbox = false;
    EXPECT_TRUE(Has(BrowserArguments(launch), "--no-sandbox"));
}

// A configuration's switches reach the browser unless they would take it out of the component's
// hands.
TEST(BrowserSwitchesTest, ConfiguredSwitchesThatTakeControlAreLeftOut) {
    EXPECT_EQ(AllowedConfiguredSwitches(
                  u"--enable-media-stream  --remote-debugging-port=9222\t--user-data-dir=/tmp/x "
                  u"plain --no-sandbox --renderer-cmd-prefix=gdb --lang=fr -- --=x"),
              (std::vector<std::string>{"--enable-media-stream", "--lang=fr"}));
}

}  // namespace
}  // namespace haldor::chromium
