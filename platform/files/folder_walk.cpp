#include "platform/files/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "platform/files/native_path.h"
#include "platform/text/convert.h"

namespace haldor::files {

PathKind InspectPath(std::u16string_view path, FolderIdentity* identity) {
    std::string native;
    if (FAILED(FileSystemPath(path, &native))) {
        return PathKind::kMissing;
    }
    struct stat own {};
    if (lstat(native.c_str(), &own) != 0) {
        return PathKind::kMissing;
    }
    struct stat target = own;
    const bool link = S_ISLNK(own.st_mode);
    if (link && stat(native.c_str(), &target) != 0) {
        return PathKind::kMissing;
    }
    if (!S_ISDIR(target.st_mode)) {
        return PathKind::kFile;
    }
    if (link) {
        return PathKind::kLinkToFolder;
    }
    if (identity != nullptr) {
        *identity = FolderIdentity{static_cast<std::uint64_t>(own.st_dev),
                                   static_cast<std::uint64_t>(own.st_ino)};
    }
    return PathKind::kFolder;
}

HRESULT ListFolderNames(std::u16string_view path, std::size_t limit,
                        std::vector<std::u16string>* names) {
    names->clear();
    std::string native;
    const HRESULT hr = FileSystemPath(path, &native);
    if (FAILED(hr)) {
        return hr;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(native.c_str()), closedir);
    if (!folder) {
        return E_FAIL;
    }
    while (names->size() < limit) {
        const dirent* entry = readdir(folder.get());
        if (entry == nullptr) {
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        names->push_back(Utf8ToUtf16(entry->d_name));
    }
    return S_OK;
}

}  // namespace haldor::files
