#include "platform/files/resolved_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/files/native_path.h"
#include "platform/text/convert.h"

namespace haldor::files {

HRESULT ResolveFolderPath(std::u16string_view path, std::u16string* resolved) {
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(native.c_str(), nullptr),
                                                           &std::free);
    struct stat status {};
    if (real == nullptr || stat(real.get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    *resolved = Utf8ToUtf16(real.get());
    return S_OK;
}

HRESULT ReadLinkTarget(std::u16string_view path, std::u16string* target) {
    std::string native;
    if (const HRESULT hr = FileSystemPath(path, &native); FAILED(hr)) {
        return hr;
    }
    char buffer[PATH_MAX];
    const ssize_t length = readlink(native.c_str(), buffer, sizeof(buffer));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(buffer)) {
        return E_FAIL;
    }
    std::string resolved(buffer, static_cast<std::size_t>(length));
    if (resolved.front() != '/') {
        const std::size_t slash = native.rfind('/');
        resolved = (slash == std::string::npos ? std::string(".") : native.substr(0, slash)) + "/" +
                   resolved;
    }
    *target = Utf8ToUtf16(resolved);
    return S_OK;
}

bool PathEntryExists(std::u16string_view path) {
    std::string native;
    if (FAILED(FileSystemPath(path, &native))) {
        return false;
    }
    struct stat status {};
    return lstat(native.c_str(), &status) == 0;
}

bool IsSymbolicLink(std::u16string_view path) {
    std::string native;
    if (FAILED(FileSystemPath(path, &native))) {
        return false;
    }
    struct stat status {};
    return lstat(native.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace haldor::files
