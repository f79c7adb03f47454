#include "platform/files/file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/native_path.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {

HRESULT OpenFileForAppending(std::u16string_view path, kernel::UniqueFd* file) {
    file->Reset();
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the open.
    // O_NOFOLLOW: a link planted at the log's name must not send the log somewhere else. A log
    // holds what the program did, so only its user may read it.
    kernel::UniqueFd opened(
        open(native.c_str(),
             O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!opened.valid()) {
        // ENXIO: a FIFO that nobody reads, which is no file to log to either.
        return errno == ENXIO ? HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE)
                              : kernel::HresultFromErrno(errno);
    }
    struct stat status {};
    if (fstat(opened.get(), &status) != 0) {
        return kernel::HresultFromErrno(errno);
    }
    if (const HRESULT hr = CheckRegularFile(status); FAILED(hr)) {
        return hr;
    }
    *file = std::move(opened);
    return S_OK;
}

bool AppendToFile(const kernel::UniqueFd& file, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(file.get(), next, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace haldor::files
