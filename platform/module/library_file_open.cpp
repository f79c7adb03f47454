#include "platform/module/library_file_open.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/files/file_read.h"
#include "platform/files/native_path.h"
#include "platform/files/protected_files.h"
#include "platform/ipc/memory_file.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/text/convert.h"
#include "platform/text/wide_chars.h"

namespace haldor::module {
namespace {

constexpr std::u16string_view kWindowsLibrarySuffix = u".dll";
constexpr std::u16string_view kLibrarySuffix = u".so";
// Memory file names are shorter than file names may be.
constexpr std::size_t kMaxMemoryFileName = 200;

// A library that is not there is a module not found, whichever part of its path is missing.
DWORD NotFoundAsModule(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_MOD_NOT_FOUND
                                                                          : error;
}

// The file-system path of the library `name` (see OpenLibraryFile).
DWORD LibraryFileSystemPath(std::u16string_view name, std::string* native) {
    if (name.empty()) {
        return ERROR_MOD_NOT_FOUND;
    }
    std::u16string path(name);
    if (path.size() >= kWindowsLibrarySuffix.size() &&
        _wcsnicmp(path.c_str() + path.size() - kWindowsLibrarySuffix.size(),
                  kWindowsLibrarySuffix.data(), kWindowsLibrarySuffix.size()) == 0) {
        path.replace(path.size() - kWindowsLibrarySuffix.size(), kWindowsLibrarySuffix.size(),
                     kLibrarySuffix);
    }
    const HRESULT hr = files::FileSystemPath(path, native);
    if (FAILED(hr)) {
        return HRESULT_CODE(hr);
    }
    return native->starts_with('/') ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND;
}

}  // namespace

DWORD OpenLibraryFile(std::u16string_view name, OpenedLibraryFile* library) {
    *library = {};
    std::string native;
    if (const DWORD error = LibraryFileSystemPath(name, &native); error != ERROR_SUCCESS) {
        return error;
    }
    const std::size_t lastSeparator = native.find_last_of('/');
    const std::string folderPath = lastSeparator == 0 ? "/" : native.substr(0, lastSeparator);
    const std::string fileName = native.substr(lastSeparator + 1);
    kernel::UniqueFd folder;
    if (const DWORD error = files::OpenProtectedFolder(folderPath, &folder);
        error != ERROR_SUCCESS) {
        return NotFoundAsModule(error);
    }
    kernel::UniqueFd file;
    if (const DWORD error = files::OpenProtectedFile(folder, fileName, &file);
        error != ERROR_SUCCESS) {
        return NotFoundAsModule(error);
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        return kernel::Win32ErrorFromErrno(errno);
    }
    std::vector<BYTE> bytes;
    if (const HRESULT hr = files::ReadWholeOpenFile(file, kMaxLibraryFileBytes, &bytes);
        FAILED(hr)) {
        return HRESULT_CODE(hr);
    }
    // Named after the file, so the process's memory map shows which library the code is.
    if (const HRESULT hr = ipc::MakeSealedMemoryFile(
            bytes, library->bytes, fileName.substr(0, kMaxMemoryFileName).c_str());
        FAILED(hr)) {
        return HRESULT_CODE(hr);
    }
    library->device = status.st_dev;
    library->inode = status.st_ino;
    library->file = std::move(file);
    return ERROR_SUCCESS;
}

DWORD OpenLibraryFileForReading(std::u16string_view name, kernel::UniqueFd* file) {
    file->Reset();
    std::string native;
    if (const DWORD error = LibraryFileSystemPath(name, &native); error != ERROR_SUCCESS) {
        return error;
    }
    return NotFoundAsModule(
        HRESULT_CODE(files::OpenRegularFileForReading(Utf8ToUtf16(native), file)));
}

}  // namespace haldor::module
