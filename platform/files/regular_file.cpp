#include "platform/files/regular_file.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/files/native_path.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {

HRESULT CheckRegularFile(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return S_OK;
    }
    return HRESULT_FROM_WIN32(S_ISDIR(status.st_mode) ? ERROR_ACCESS_DENIED : ERROR_BAD_FILE_TYPE);
}

HRESULT OpenRegularFileForWriting(std::u16string_view path, int flags, kernel::UniqueFd* file) {
    file->Reset();
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the open.
    // O_NOFOLLOW: a link planted at the name must not send the writes somewhere else. What the
    // program writes this way (logs, scratch files) is its user's alone.
    kernel::UniqueFd opened(
        open(native.c_str(),
             flags | O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!opened.valid()) {
        // ENXIO: a FIFO that nobody reads, which is no file to write either.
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

}  // namespace haldor::files
