#include "common/xml/xml_file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#include "common/xml/xml_dom.h"

namespace haldor::xml {
namespace {

constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_GEN_FAILURE = 31;

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBUSY:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        default:
            return ERROR_GEN_FAILURE;
    }
}

HRESULT LastFileError() {
    return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a temporary file of a fresh name beside `path`, never one that exists already.
FilePtr CreateTemporaryBeside(const std::string& path, std::string* temporaryPath) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof(suffix), ".tmp-%08x", static_cast<unsigned>(entropy()));
        *temporaryPath = path + suffix;
        FilePtr file(std::fopen(temporaryPath->c_str(), "wbx"));
        if (file != nullptr || errno != EEXIST) {
            return file;
        }
    }
    return nullptr;
}

}  // namespace

HRESULT ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* bytes) {
    bytes->clear();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        return LastFileError();
    }
    char chunk[1 << 16];
    for (;;) {
        const std::size_t read = std::fread(chunk, 1, sizeof(chunk), file.get());
        if (bytes->size() + read > maxBytes) {
            bytes->clear();
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        }
        bytes->append(chunk, read);
        if (read < sizeof(chunk)) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        bytes->clear();
        return LastFileError();
    }
    return S_OK;
}

HRESULT ReplaceFileContents(const std::string& path, std::string_view bytes) {
    std::string temporaryPath;
    FilePtr file = CreateTemporaryBeside(path, &temporaryPath);
    if (file == nullptr) {
        return LastFileError();
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        std::remove(temporaryPath.c_str());
        return HRESULT_FROM_WIN32(Win32ErrorFromErrno(error));
    }
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        const HRESULT hr = LastFileError();
        std::remove(temporaryPath.c_str());
        return hr;
    }
    return S_OK;
}

}  // namespace haldor::xml
