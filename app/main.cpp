// The program: registers its companion components, runs the application object's start-up, its
// message loop while start-up says so, and its shut-down, and reports how it ended through its
// exit status: 0 after a normal run or a finished command (registration, picture hash); 1 when a
// start-up step failed; 2 when the companions cannot be registered; 3 when another copy runs.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line_help.h"
#include "app/companion_registration.h"
#include "app/haldor_app.h"
#include "common/globals/global_objects.h"
#include "engines/browser/browser_component.h"
#include "htmlui/page_function_call.h"
#include "platform/files/standard_error.h"
#include "platform/mfc/cwnd.h"
#include "platform/ui/termination_signals.h"

namespace {

void Report(const std::string& message) {
    const std::string line = "haldor: " + message + "\n";
    WriteStandardError(line.data(), line.size());
}

int ExitStatusOf(const CHaldorApp& app) {
    switch (app.Outcome()) {
        case CHaldorApp::StartupOutcome::Finished:
            return 0;
        case CHaldorApp::StartupOutcome::AnotherInstance:
            Report("another instance is running");
            return 3;
        default:
            Report("start-up failed: " + std::string(CStringA(app.FailureMessage()).GetString()));
            return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (AsksForHelp(argv[index])) {
            const std::string_view help = CommandLineHelpText();
            std::fwrite(help.data(), 1, help.size(), stdout);
            return 0;
        }
    }
    // Before any thread exists, so that a signal during start-up waits for the loop.
    HoldTerminationSignals();
    GlobalObjectFillers fillers;
    fillers.newDialog2 = RunNewDialog2;
    GlobalObjectsScope globals(fillers);
    std::string catalogueError;
    const HRESULT registered = RegisterCompanionComponents(&catalogueError);
    if (!catalogueError.empty()) {
        Report("device catalogue ignored: " + catalogueError);
    }
    if (FAILED(registered)) {
        Report("the companion components cannot be registered");
        return 2;
    }
    // The program's pages run in the machine's headless Chromium where there is one; the log
    // says which browser runs them.
    UseInstalledBrowser();

    CHaldorApp app;
    app.UseMachineSound();
    std::vector<CString> arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.emplace_back(argv[index]);
    }
    app.SetCommandLineArguments(std::move(arguments));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return ExitStatusOf(app);
    }
    CWnd* mainWindow = app.GetMainWnd();
    WatchTerminationSignals(mainWindow != nullptr ? mainWindow->GetSafeHwnd() : nullptr);
    // The loop ends with the shut-down.
    return app.Run();
}
