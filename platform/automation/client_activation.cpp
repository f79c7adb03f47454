#include "platform/automation/client_activation.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/automation/registry_form.h"
#include "platform/clock/timed_wait.h"
#include "platform/files/native_path.h"
#include "platform/registry/registry.h"
#include "platform/text/convert.h"

extern char** environ;

namespace haldor::automation {

namespace {

// How often the socket is tried while the started program comes up.
constexpr int kRetryIntervalMs = 20;

// The registered command: the executable's path, quoted when it holds spaces.
HRESULT ReadServerPath(REFCLSID clsid, std::u16string* path) {
    const std::u16string key = u"CLSID\\" + RegistryForm(clsid) + u"\\LocalServer32";
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return REGDB_E_CLASSNOTREG;
    }
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(opened, nullptr, nullptr, &type, nullptr, &size);
    std::u16string command(size / sizeof(char16_t), u'\0');
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        status = RegQueryValueExW(opened, nullptr, nullptr, &type,
                                  reinterpret_cast<BYTE*>(command.data()), &size);
    }
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        return REGDB_E_CLASSNOTREG;
    }
    command.resize(std::min<std::size_t>(command.size(), size / sizeof(char16_t)));
    command.erase(std::find(command.begin(), command.end(), u'\0'), command.end());
    if (command.size() >= 2 && command.front() == u'"' && command.back() == u'"') {
        command = command.substr(1, command.size() - 2);
    }
    if (command.empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    *path = std::move(command);
    return S_OK;
}

// The started program in its own session, so it outlives the client's terminal. The registered
// path is the program's own model path ("/opt/haldor\haldor"), so it is read as the files read
// model paths.
bool StartServer(const std::u16string& path, pid_t* pid) {
    std::string file;
    if (FAILED(files::FileSystemPath(path, &file))) {
        return false;
    }
    std::string embedding = "-Embedding";
    char* arguments[] = {file.data(), embedding.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // The server is no part of the client's output: it writes its log where its own settings
    // say, and its standard streams go nowhere.
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    for (int stream = 0; stream <= 2; ++stream) {
        posix_spawn_file_actions_addopen(&streams, stream, "/dev/null",
                                         stream == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    const int error = posix_spawn(pid, file.c_str(), &streams, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&streams);
    posix_spawnattr_destroy(&attributes);
    return error == 0;
}

bool Ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

HRESULT ActivateServer(REFCLSID clsid, DWORD timeoutMs, ipc::AutomationConnection* connection) {
    std::u16string path;
    const HRESULT hr = ReadServerPath(clsid, &path);
    if (FAILED(hr)) {
        return hr;
    }
    pid_t pid = 0;
    if (!StartServer(path, &pid)) {
        return CO_E_SERVER_EXEC_FAILURE;
    }
    TimedWait timer(timeoutMs);
    for (;;) {
        const DWORD error = ipc::ConnectAutomation(RegistryForm(clsid), connection);
        if (error == ERROR_SUCCESS) {
            return S_OK;
        }
        if (error != ERROR_FILE_NOT_FOUND || Ended(pid) || timer.Expired()) {
            return CO_E_SERVER_EXEC_FAILURE;
        }
        pollfd wake{timer.WakeFd(), POLLIN, 0};
        const int wait = timer.PollTimeoutMs() < 0
                             ? kRetryIntervalMs
                             : std::min(timer.PollTimeoutMs(), kRetryIntervalMs);
        poll(&wake, wake.fd < 0 ? 0 : 1, wait);
        timer.ConsumeWake();
    }
}

}  // namespace haldor::automation
