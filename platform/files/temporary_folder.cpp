#include "platform/files/temporary_folder.h"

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

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::string pattern = TemporaryFilesFolder() + "/" + std::string(prefix) + "XXXXXX";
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

}  // namespace haldor::files
