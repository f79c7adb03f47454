#include "platform/module/library_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/native_path.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"
#include "platform/text/wide_chars.h"

namespace haldor::module {
namespace {

constexpr std::u16string_view kWindowsLibrarySuffix = u".dll";
constexpr std::u16string_view kLibrarySuffix = u".so";

// Only the user and the system may change what the program loads.
bool OnlyOwnerMayWrite(const struct stat& status) {
    const bool trustedOwner = status.st_uid == geteuid() || status.st_uid == 0;
    return trustedOwner && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

DWORD OpenFailure(int error) {
    const DWORD win32 = kernel::Win32ErrorFromErrno(error);
    return win32 == ERROR_FILE_NOT_FOUND || win32 == ERROR_PATH_NOT_FOUND ? ERROR_MOD_NOT_FOUND
                                                                          : win32;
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

DWORD OpenLibraryFile(std::u16string_view name, kernel::UniqueFd* file) {
    file->Reset();
    std::string native;
    if (const DWORD error = LibraryFileSystemPath(name, &native); error != ERROR_SUCCESS) {
        return error;
    }
    const std::size_t lastSeparator = native.find_last_of('/');
    const std::string folderPath = lastSeparator == 0 ? "/" : native.substr(0, lastSeparator);
    const std::string fileName = native.substr(lastSeparator + 1);
    // The file is opened inside the folder that was checked, so neither can be swapped for
    // another between the check and the open.
    kernel::UniqueFd folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStatus {};
    if (!folder.valid() || fstat(folder.get(), &folderStatus) != 0) {
        return OpenFailure(errno);
    }
    if (!OnlyOwnerMayWrite(folderStatus)) {
        return ERROR_ACCESS_DENIED;
    }
    kernel::UniqueFd opened(openat(folder.get(), fileName.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat fileStatus {};
    if (!opened.valid() || fstat(opened.get(), &fileStatus) != 0) {
        return OpenFailure(errno);
    }
    if (const HRESULT hr = files::CheckRegularFile(fileStatus); FAILED(hr)) {
        return HRESULT_CODE(hr);
    }
    if (!OnlyOwnerMayWrite(fileStatus)) {
        return ERROR_ACCESS_DENIED;
    }
    *file = std::move(opened);
    return ERROR_SUCCESS;
}

}  // namespace haldor::module
