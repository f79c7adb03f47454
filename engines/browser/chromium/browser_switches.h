// The command line of the browser process: an argument list, never a shell text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace haldor::chromium {

struct BrowserLaunch {
    std::string executable;
    std::string profileFolder;
    bool sandbox = true;
    // Local pages may read other local files (the configuration's file-access switch).
    bool fileAccessFromFiles = false;
    std::string userAgent;                   // empty: the browser's own
    std::vector<std::string> extraSwitches;  // from the configuration, already filtered
};

// The arguments, the executable first. The browser talks only over its inherited stream (no
// port), keeps its profile in the given folder, reaches out to nothing by itself (no background
// networking, updates, sync or QUIC on a machine that may be closed to the internet), draws in
// software, and paints only when it is asked to (begin-frame control).
std::vector<std::string> BrowserArguments(const BrowserLaunch& launch);

// The switches of the configuration's command text (words split at white space) that may reach
// the browser: those of the form "--name" or "--name=value". Switches that would take the
// conversation, the profile, the sandbox or the painting away from the component (the remote
// debugging switches, the profile folder, "--no-sandbox", "--headless", the painting switches,
// "--single-process", and anything that names another program to run) are left out.
std::vector<std::string> AllowedConfiguredSwitches(std::u16string_view commandText);

}  // namespace haldor::chromium
