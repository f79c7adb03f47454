#include "platform/coreaudio/sound_path.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/coreaudio/sound_server.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/module/tied_child_spawn.h"

namespace haldor::devices {
namespace {

// How long a private server gets to start listening, and to end.
constexpr auto kServerStartLimit = std::chrono::seconds(10);
constexpr auto kServerEndLimit = std::chrono::seconds(2);
constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr char kFolderPrefix[] = "sound-";

// The private server the program started, if any.
struct PrivateServer {
    std::mutex lock;
    std::string daemon;
    std::filesystem::path folder;
    pid_t pid = -1;
};

PrivateServer& ThePrivateServer() {
    static auto* server = new PrivateServer;
    return *server;
}

bool Ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void EndProcess(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kServerEndLimit;
    while (!Ended(pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

// Folders of private servers whose programs are gone (they ended without their clean-up).
void RemoveStaleFolders(const std::filesystem::path& runtime) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0 || !entry.is_directory(error)) {
            continue;
        }
        const long owner = std::strtol(name.c_str() + sizeof(kFolderPrefix) - 1, nullptr, 10);
        if (owner > 0 && kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

// Starts the daemon listening in `folder`: its id, or -1 with the reason.
pid_t StartDaemon(const std::string& daemon, const std::filesystem::path& folder,
                  std::string* why) {
    tied_child::SpawnRequest request;
    request.searchPath = true;
    // A terminal's Ctrl-C is the program's to handle: the server ends when the program lets it go
    // (or dies).
    request.ownProcessGroup = true;
    request.arguments = PrivateSoundServerArguments(daemon, folder);
    request.arguments.insert(request.arguments.end(),
                             {"-L",
                              "module-null-sink sink_name=haldor_output rate=48000 "
                              "sink_properties='device.description=\"Haldor output\"'"});
    request.environment = PrivateSoundServerEnvironment(folder);
    int error = 0;
    const pid_t pid = tied_child::Spawn(request, &error);
    if (pid < 0) {
        *why = daemon + ": " + std::strerror(error);
    }
    return pid;
}

// Starts a private server and connects to it.
HRESULT StartPrivateServer(const SoundPathOptions& options, std::string* why) {
    const std::string runtime = kernel::RuntimeFolderPath();
    kernel::RuntimeFolder checked;
    if (runtime.empty() || kernel::RuntimeFolder::Open(&checked) != ERROR_SUCCESS) {
        *why = "no private runtime folder";
        return E_FAIL;
    }
    RemoveStaleFolders(runtime);
    const std::filesystem::path folder =
        std::filesystem::path(runtime) / (kFolderPrefix + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (mkdir(folder.c_str(), 0700) != 0) {
        *why = folder.string() + ": " + std::strerror(errno);
        return E_FAIL;
    }
    const pid_t pid = StartDaemon(options.daemon, folder, why);
    if (pid < 0) {
        std::filesystem::remove_all(folder, error);
        return E_FAIL;
    }
    PrivateServer& server = ThePrivateServer();
    {
        std::lock_guard guard(server.lock);
        server.daemon = options.daemon;
        server.folder = folder;
        server.pid = pid;
    }
    SoundServerOptions connection;
    connection.address = "unix:" + PrivateSoundServerSocket(folder);
    connection.log = options.log;
    connection.beforeReconnect = [] {
        PrivateServer& server = ThePrivateServer();
        std::lock_guard guard(server.lock);
        if (server.pid > 0 && Ended(server.pid)) {
            std::string ignored;
            server.pid = StartDaemon(server.daemon, server.folder, &ignored);
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + kServerStartLimit;
    std::string reason;
    for (;;) {
        if (SUCCEEDED(ConnectSoundServer(connection, &reason))) {
            return S_OK;
        }
        if (Ended(pid)) {
            reason = "it ended at once (its log: " + (folder / "server.log").string() + ")";
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            reason = "it did not listen in time";
            break;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    *why = options.daemon + " " + reason;
    StopSoundPath();
    return E_FAIL;
}

}  // namespace

std::string PrivateSoundServerSocket(const std::filesystem::path& folder) {
    return (folder / "native").string();
}

std::vector<std::string> PrivateSoundServerArguments(const std::string& daemon,
                                                     const std::filesystem::path& folder) {
    return {
        daemon,
        "-n",  // no configuration of the machine's: only the modules given
        "--daemonize=no",
        "--system=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--realtime=no",
        "--high-priority=no",
        "--disallow-exit",
        "--log-level=error",
        "--log-target=newfile:" + (folder / "server.log").string(),
        // Only this user reaches the folder (0700), so the socket needs no cookie.
        "-L",
        "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" +
            PrivateSoundServerSocket(folder),
    };
}

std::vector<std::string> PrivateSoundServerEnvironment(const std::filesystem::path& folder) {
    // The server keeps whatever it writes in its own folder, not in the user's.
    return {"PULSE_RUNTIME_PATH=" + folder.string(), "PULSE_STATE_PATH=" + folder.string()};
}

SoundPath StartSoundPath(const SoundPathOptions& options) {
    SoundPath path;
    if (StartupCatalogueListsEndpoints()) {
        path.description = "sound: on the simulated devices the device catalogue file lists (" +
                           std::string(kCatalogueFileName) + "); no sound server is used";
        return path;
    }
    SoundServerOptions machine;
    machine.log = options.log;
    std::string noServer;
    if (SUCCEEDED(ConnectSoundServer(machine, &noServer))) {
        path.kind = SoundPathKind::MachineServer;
        path.description = "sound: on the machine's sound server (" + SoundServerSummary() + ")";
        return path;
    }
    std::string noPrivate = "no daemon to start";
    if (!options.daemon.empty() && SUCCEEDED(StartPrivateServer(options, &noPrivate))) {
        path.kind = SoundPathKind::PrivateServer;
        path.description = "sound: no sound server answered (" + noServer +
                           "); on a private one of the program's (" + SoundServerSummary() +
                           "), whose output recordings hear through its loopback";
        return path;
    }
    path.kind = SoundPathKind::Simulated;
    path.description = "sound: no sound server answered (" + noServer +
                       ") and no private one started (" + noPrivate +
                       "); on simulated devices, whose output recordings hear through its "
                       "loopback";
    return path;
}

void StopSoundPath() {
    DisconnectSoundServer();
    PrivateServer& server = ThePrivateServer();
    std::lock_guard guard(server.lock);
    if (server.pid > 0) {
        EndProcess(server.pid);
        server.pid = -1;
    }
    if (!server.folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(server.folder, error);
        server.folder.clear();
    }
}

}  // namespace haldor::devices
