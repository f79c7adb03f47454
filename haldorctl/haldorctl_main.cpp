// haldorctl: drives the running studio of this user from a shell or a script, through the
// program's automation socket. `haldorctl --help` tells how.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/server_registration.h"
#include "haldorctl/haldorctl_arguments.h"
#include "haldorctl/haldorctl_commands.h"
#include "haldorctl/haldorctl_output.h"
#include "platform/automation/automation_client.h"
#include "platform/files/standard_error.h"
#include "platform/ui/termination_signals.h"

namespace {

// How long a start of the program for automation may take before the client gives up.
constexpr DWORD kConnectTimeoutMs = 30000;

void WriteOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A script follows `events` line by line.
    std::fflush(stdout);
}

void WriteErr(std::string_view text) {
    WriteStandardError(text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Held before any thread starts, so Ctrl-C during `events` ends it cleanly.
    HoldTerminationSignals();
    std::vector<std::string_view> words(argv + 1, argv + argc);
    const haldorctl::ParsedArguments parsed = haldorctl::ParseArguments(words);
    if (!parsed.ok) {
        WriteErr("haldorctl: " + parsed.error + "\n" + std::string(haldorctl::UsageText()));
        return 2;
    }
    if (parsed.command.kind == haldorctl::CommandKind::kHelp) {
        WriteOut(haldorctl::UsageText());
        return 0;
    }
    std::unique_ptr<haldor::automation::AutomationClient> client;
    if (const HRESULT hr = haldor::automation::AutomationClient::Connect(
            haldor::app::kHaldorClassId, kConnectTimeoutMs, &client);
        FAILED(hr)) {
        WriteErr(haldorctl::FailureLine("connect", hr));
        return 1;
    }
    const haldorctl::Console console{WriteOut, WriteErr, TakeHeldTerminationSignal};
    return haldorctl::RunCommand(parsed.command, *client, console);
}
