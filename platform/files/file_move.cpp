#include "platform/files/file_move.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/native_path.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/kernel/unique_fd.h"

namespace haldor::files {

namespace {

// Copies the file `from` to a new file `to`; errno set on failure, when `to` is removed again
// unless it was there before.
bool CopyToNewFile(const std::string& from, const std::string& to) {
    const kernel::UniqueFd source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.valid()) {
        return false;
    }
    const kernel::UniqueFd target(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!target.valid()) {
        return false;
    }
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(source.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0 && fsync(target.get()) == 0) {
                return true;
            }
            break;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put =
                write(target.get(), chunk + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                const int error = put < 0 ? errno : EIO;
                unlink(to.c_str());
                errno = error;
                return false;
            }
            written += put;
        }
    }
    const int error = errno;
    unlink(to.c_str());
    errno = error;
    return false;
}

}  // namespace

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    unlink(from.c_str());
    return true;
}

HRESULT MoveFileTo(const std::string& from, std::u16string_view to) {
    std::string native;
    if (const HRESULT hr = FileSystemPath(to, &native); FAILED(hr)) {
        return hr;
    }
    if (MoveWithoutReplacing(from, native)) {
        return S_OK;
    }
    if (errno == EXDEV && CopyToNewFile(from, native)) {
        unlink(from.c_str());
        return S_OK;
    }
    return errno == EEXIST ? HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)
                           : kernel::HresultFromErrno(errno);
}

}  // namespace haldor::files
