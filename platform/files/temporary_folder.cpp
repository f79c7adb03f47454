#include "platform/files/temporary_folder.h"

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/kernel/errno_mapping.h"

namespace haldor::files {

std::string TemporaryFilesFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? std::string(folder) : std::string("/tmp");
}

TemporaryFolder::TemporaryFolder(std::string_view prefix)
    : TemporaryFolder(TemporaryFilesFolder(), prefix) {}

TemporaryFolder::TemporaryFolder(std::string_view parent, std::string_view prefix) {
    std::string pattern = std::string(parent) + "/" + std::string(prefix) + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        // A missing TMPDIR is a missing path, not a missing file.
        m_made = errno == ENOENT ? HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)
                                 : kernel::HresultFromErrno(errno);
        return;
    }
    m_path = std::move(pattern);
}

TemporaryFolder::~TemporaryFolder() {
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

void RemoveFoldersOfEndedProcesses(std::string_view parent, std::string_view prefix) {
    std::error_code failure;
    std::filesystem::directory_iterator entries(std::filesystem::path(parent), failure);
    if (failure) {
        return;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !entry.is_directory(failure) || entry.is_symlink(failure)) {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-') {
            continue;
        }
        // A process that runs, even one of another user, keeps its folder.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
            continue;
        }
        std::filesystem::remove_all(entry.path(), failure);
    }
}

}  // namespace haldor::files
