#include "platform/files/protected_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/hresult.h"
#include "platform/files/regular_file.h"
#include "platform/kernel/errno_mapping.h"

namespace haldor::files {
namespace {

bool OnlyOwnerMayWrite(const struct stat& status) {
    const bool trustedOwner = status.st_uid == geteuid() || status.st_uid == 0;
    return trustedOwner && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A link at the last component fails the open with ELOOP under O_NOFOLLOW; a folder link opened
// with O_PATH is opened as the link itself, which is no folder. Both are refusals, not absences.
DWORD OpenFailure(int error) {
    return error == ELOOP ? ERROR_ACCESS_DENIED : kernel::Win32ErrorFromErrno(error);
}

}  // namespace

DWORD OpenProtectedFolder(const std::string& path, kernel::UniqueFd* folder) {
    folder->Reset();
    // O_PATH: the folder need not be readable for files in it to be opened.
    kernel::UniqueFd opened(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!opened.valid() || fstat(opened.get(), &status) != 0) {
        return OpenFailure(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    if (!S_ISDIR(status.st_mode)) {
        return ERROR_PATH_NOT_FOUND;
    }
    if (!OnlyOwnerMayWrite(status)) {
        return ERROR_ACCESS_DENIED;
    }
    *folder = std::move(opened);
    return ERROR_SUCCESS;
}

DWORD ForEachProtectedFolderEntry(const kernel::UniqueFd& folder,
                                  const std::function<void(const std::string& name)>& visit) {
    // "." of the checked folder's descriptor is that folder, opened now for reading its entries.
    const int listing = openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return OpenFailure(errno);
    }
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        const int error = errno;
        close(listing);
        return OpenFailure(error);
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..") {
            visit(name);
        }
    }
    closedir(entries);
    return ERROR_SUCCESS;
}

DWORD OpenProtectedFile(const kernel::UniqueFd& folder, const std::string& name,
                        kernel::UniqueFd* file) {
    file->Reset();
    kernel::UniqueFd opened(openat(folder.get(), name.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!opened.valid() || fstat(opened.get(), &status) != 0) {
        return OpenFailure(errno);
    }
    if (const HRESULT hr = CheckRegularFile(status); FAILED(hr)) {
        return HRESULT_CODE(hr);
    }
    if (!OnlyOwnerMayWrite(status)) {
        return ERROR_ACCESS_DENIED;
    }
    *file = std::move(opened);
    return ERROR_SUCCESS;
}

}  // namespace haldor::files
