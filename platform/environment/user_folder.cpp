#include "platform/environment/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/base/hresult.h"

namespace haldor::environment {
namespace {

std::string NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = NonEmptyVariable("HOME");
    if (!home.empty()) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

DWORD MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        return ERROR_SUCCESS;
    }
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return ERROR_SUCCESS;
    }
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED
                                                                 : ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::string UserFolderPath() {
    std::string folder = NonEmptyVariable("HALDOR_HOME");
    if (!folder.empty()) {
        return folder;
    }
    const std::string config = NonEmptyVariable("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') {
        return config + "/haldor";
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/haldor";
}

std::string UserDownloadsFolderPath() {
    const std::string downloads = NonEmptyVariable("XDG_DOWNLOAD_DIR");
    if (!downloads.empty() && downloads.front() == '/') {
        return downloads;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/Downloads";
}

DWORD CreateUserFolder(std::string* folder) {
    const std::string path = UserFolderPath();
    if (path.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    // Every parent first, so that a fresh account gets ~/.config as well.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (DWORD error = MakeFolder(path.substr(0, slash)); error != ERROR_SUCCESS) {
            return error;
        }
    }
    if (DWORD error = MakeFolder(path); error != ERROR_SUCCESS) {
        return error;
    }
    if (folder != nullptr) {
        *folder = path;
    }
    return ERROR_SUCCESS;
}

}  // namespace haldor::environment
