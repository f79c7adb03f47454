#include "platform/files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>

#include "platform/files/native_path.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {
namespace {

constexpr std::size_t kFirstGrowth = 64 * 1024;

HRESULT OpenRegularFile(std::u16string_view path, kernel::UniqueFd* file, struct stat* status) {
    file->Reset();
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    kernel::UniqueFd opened(open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened.valid()) {
        return kernel::HresultFromErrno(errno);
    }
    if (fstat(opened.get(), status) != 0) {
        return kernel::HresultFromErrno(errno);
    }
    if (const HRESULT hr = CheckRegularFile(*status); FAILED(hr)) {
        return hr;
    }
    *file = std::move(opened);
    return S_OK;
}

// Reads until the end of the file into `bytes`, which is sized as needed but never beyond
// `limit` bytes; false with errno set on a read error. Whether more than `limit` bytes were
// there shows as a full buffer.
template <typename Bytes>
bool ReadUpTo(int fd, std::size_t expected, std::size_t limit, Bytes* bytes) {
    std::size_t used = 0;
    // One more than the size the file reports, so that its end is seen without a second resize.
    bytes->resize(std::min(expected, limit - 1) + 1);
    while (used < limit) {
        if (used == bytes->size()) {
            // Doubling keeps the copying linear in the file's size.
            bytes->resize(std::min(limit, std::max(used * 2, kFirstGrowth)));
        }
        const ssize_t got = read(fd, bytes->data() + used, bytes->size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes->resize(used);
    return true;
}

template <typename Bytes>
HRESULT ReadOpenFileInto(const kernel::UniqueFd& file, const struct stat& status,
                         std::size_t maxBytes, Bytes* bytes) {
    const auto reported = static_cast<std::uint64_t>(status.st_size);
    if (reported > maxBytes) {
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    }
    const std::size_t limit =
        maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
    HRESULT hr = S_OK;
    try {
        if (!ReadUpTo(file.get(), static_cast<std::size_t>(reported), limit, bytes)) {
            hr = kernel::HresultFromErrno(errno);
        } else if (bytes->size() > maxBytes) {
            hr = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        bytes->clear();
    }
    return hr;
}

template <typename Bytes>
HRESULT ReadWholeFileInto(std::u16string_view path, std::size_t maxBytes, Bytes* bytes) {
    bytes->clear();
    kernel::UniqueFd file;
    struct stat status {};
    if (const HRESULT hr = OpenRegularFile(path, &file, &status); FAILED(hr)) {
        return hr;
    }
    return ReadOpenFileInto(file, status, maxBytes, bytes);
}

template <typename Bytes>
HRESULT ReadWholeOpenFileInto(const kernel::UniqueFd& file, std::size_t maxBytes, Bytes* bytes) {
    bytes->clear();
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        return kernel::HresultFromErrno(errno);
    }
    if (const HRESULT hr = CheckRegularFile(status); FAILED(hr)) {
        return hr;
    }
    return ReadOpenFileInto(file, status, maxBytes, bytes);
}

}  // namespace

HRESULT OpenRegularFileForReading(std::u16string_view path, kernel::UniqueFd* file) {
    struct stat status {};
    return OpenRegularFile(path, file, &status);
}

HRESULT ReadWholeFile(std::u16string_view path, std::size_t maxBytes, std::string* bytes) {
    return ReadWholeFileInto(path, maxBytes, bytes);
}

HRESULT ReadWholeFile(std::u16string_view path, std::size_t maxBytes, std::vector<BYTE>* bytes) {
    return ReadWholeFileInto(path, maxBytes, bytes);
}

HRESULT ReadWholeFile(std::u16string_view path, std::size_t maxBytes, ReadBytes* bytes) {
    return ReadWholeFileInto(path, maxBytes, bytes);
}

HRESULT ReadWholeOpenFile(const kernel::UniqueFd& file, std::size_t maxBytes, std::string* bytes) {
    return ReadWholeOpenFileInto(file, maxBytes, bytes);
}

HRESULT ReadWholeOpenFile(const kernel::UniqueFd& file, std::size_t maxBytes,
                          std::vector<BYTE>* bytes) {
    return ReadWholeOpenFileInto(file, maxBytes, bytes);
}

HRESULT ReadFileHead(std::u16string_view path, std::size_t maxBytes, std::vector<BYTE>* bytes) {
    bytes->clear();
    kernel::UniqueFd file;
    struct stat status {};
    if (const HRESULT hr = OpenRegularFile(path, &file, &status); FAILED(hr)) {
        return hr;
    }
    const auto reported = static_cast<std::uint64_t>(status.st_size);
    HRESULT hr = S_OK;
    try {
        // A limit of one byte past the head would read that byte too: stop at the head itself.
        if (maxBytes > 0 &&
            !ReadUpTo(file.get(),
                      static_cast<std::size_t>(std::min<std::uint64_t>(reported, maxBytes)),
                      maxBytes, bytes)) {
            hr = kernel::HresultFromErrno(errno);
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        bytes->clear();
    }
    return hr;
}

}  // namespace haldor::files
